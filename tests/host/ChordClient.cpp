// A JACK MIDI client that holds a chord for the end-to-end test.
//
//   fretlumen_chord [--connect PORT]... NOTE...
//
// A NOTE is a MIDI note number, on channel 1, or CHANNEL:NOTE (channel 1-16), as a
// MIDI guitar sends each string on a channel of its own.
// It registers the MIDI output "out", connects it to every PORT, waits until all
// connections are up, then sends Note On for every NOTE (velocity 100)
// and prints "pressed". On SIGUSR1 it sends the Note Offs and prints "released".
// It exits on SIGTERM or SIGINT, or by itself after a safety timeout, so a test
// that loses track of it never leaves it running. Exit codes: 0 after a clean
// stop, 2 bad arguments, 3 no JACK server, 4 connection failed or never came up,
// 5 safety timeout.

#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int maxNotes = 16;
constexpr unsigned char noteOnStatus = 0x90;
constexpr unsigned char noteOffStatus = 0x80;
constexpr unsigned char velocity = 100;
constexpr auto pollInterval = std::chrono::milliseconds (10);
constexpr int connectTimeoutPolls = 1000; // 10 s
constexpr int lifetimePolls = 12000;      // 120 s

// What the process callback is asked to send; written by the main thread,
// consumed by the JACK process thread.
enum Request : int
{
    none,
    press,
    release
};

jack_port_t* outPort = nullptr;
unsigned char notes[maxNotes];
unsigned char channels[maxNotes]; // channel index 0-15
int noteCount = 0;
std::atomic<int> request{ none };
std::atomic<int> sent{ none };

volatile std::sig_atomic_t releaseSignal = 0;
volatile std::sig_atomic_t stopSignal = 0;

void onRelease (int)
{
    releaseSignal = 1;
}
void onStop (int)
{
    stopSignal = 1;
}

// JACK process thread: the buffer must be cleared every cycle, and events go
// at frame 0 of the first cycle after a request.
int process (jack_nframes_t frames, void*)
{
    void* buffer = jack_port_get_buffer (outPort, frames);
    jack_midi_clear_buffer (buffer);

    const int wanted = request.load (std::memory_order_acquire);
    if (wanted == none || sent.load (std::memory_order_relaxed) == wanted)
        return 0;

    const unsigned char status = wanted == press ? noteOnStatus : noteOffStatus;
    for (int i = 0; i < noteCount; ++i)
    {
        const unsigned char event[3] = { static_cast<unsigned char> (status | channels[i]), notes[i], velocity };
        if (jack_midi_event_write (buffer, 0, event, sizeof (event)) != 0)
        {
            // Buffer full: send nothing rather than half a chord, and try the
            // whole request again next cycle.
            jack_midi_clear_buffer (buffer);
            return 0;
        }
    }
    sent.store (wanted, std::memory_order_release);
    return 0;
}

bool waitUntilSent (int wanted)
{
    for (int i = 0; i < connectTimeoutPolls && !stopSignal; ++i)
    {
        if (sent.load (std::memory_order_acquire) == wanted)
            return true;
        std::this_thread::sleep_for (pollInterval);
    }
    return false;
}

int usage()
{
    std::fprintf (stderr, "usage: fretlumen_chord [--connect PORT]... [CHANNEL:]NOTE...\n");
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    std::vector<std::string> targets;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--connect") == 0 && i + 1 < argc)
        {
            targets.emplace_back (argv[++i]);
            continue;
        }
        char* end = nullptr;
        long channel = 1;
        long note = std::strtol (argv[i], &end, 10);
        if (*end == ':' && end != argv[i])
        {
            channel = note;
            const char* from = end + 1;
            note = std::strtol (from, &end, 10);
            if (end == from)
                return usage();
        }
        if (*end != '\0' || end == argv[i] || note < 0 || note > 127 || channel < 1 || channel > 16 ||
            noteCount == maxNotes)
            return usage();
        channels[noteCount] = static_cast<unsigned char> (channel - 1);
        notes[noteCount++] = static_cast<unsigned char> (note);
    }
    if (noteCount == 0)
        return usage();

    std::signal (SIGUSR1, onRelease);
    std::signal (SIGTERM, onStop);
    std::signal (SIGINT, onStop);
    std::setvbuf (stdout, nullptr, _IOLBF, 0);

    jack_status_t status{};
    jack_client_t* client = jack_client_open ("fretlumen_chord", JackNoStartServer, &status);
    if (client == nullptr)
    {
        std::fprintf (stderr, "fretlumen_chord: no JACK server (status 0x%x)\n", static_cast<unsigned> (status));
        return 3;
    }

    outPort = jack_port_register (client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (outPort == nullptr || jack_set_process_callback (client, process, nullptr) != 0 || jack_activate (client) != 0)
    {
        std::fprintf (stderr, "fretlumen_chord: cannot set up the JACK client\n");
        jack_client_close (client);
        return 3;
    }
    std::printf ("port %s\n", jack_port_name (outPort));

    int exitCode = 0;
    for (const auto& target : targets)
    {
        const int result = jack_connect (client, jack_port_name (outPort), target.c_str());
        if (result != 0 && result != EEXIST)
        {
            std::fprintf (stderr, "fretlumen_chord: cannot connect to %s\n", target.c_str());
            exitCode = 4;
        }
    }

    // The connection is made by the server asynchronously; notes sent before it
    // is in place are lost, so wait until every target is really connected.
    bool connected = exitCode == 0;
    for (int i = 0; connected && i < connectTimeoutPolls; ++i)
    {
        if (jack_port_connected (outPort) >= static_cast<int> (targets.size()))
            break;
        if (stopSignal || i + 1 == connectTimeoutPolls)
            connected = false;
        std::this_thread::sleep_for (pollInterval);
    }
    if (!connected && exitCode == 0)
    {
        std::fprintf (stderr, "fretlumen_chord: the connections never came up\n");
        exitCode = 4;
    }

    if (exitCode == 0)
    {
        std::printf ("connected %d\n", jack_port_connected (outPort));
        request.store (press, std::memory_order_release);
        if (waitUntilSent (press))
            std::printf ("pressed\n");

        int polls = 0;
        bool released = false;
        while (!stopSignal)
        {
            if (releaseSignal && !released)
            {
                released = true;
                request.store (release, std::memory_order_release);
                if (waitUntilSent (release))
                    std::printf ("released\n");
            }
            if (++polls == lifetimePolls)
            {
                std::fprintf (stderr, "fretlumen_chord: safety timeout, exiting\n");
                exitCode = 5;
                break;
            }
            std::this_thread::sleep_for (pollInterval);
        }
    }

    jack_client_close (client);
    return exitCode;
}
