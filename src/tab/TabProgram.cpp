#include "tab/TabProgram.h"

#include "core/NoteTracker.h"
#include "tab/MidiParts.h"
#include "notation/TabJson.h"
#include "notation/TabMusicXml.h"
#include "notation/TabText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

#ifndef FRETLUMEN_VERSION
#error "FRETLUMEN_VERSION must be defined by the build"
#endif

namespace fretlumen::tab
{

namespace
{
constexpr const char* programName = "fretlumen-tab";

constexpr const char* usage = R"(Usage: fretlumen-tab [OPTIONS] FILE.mid
Turns the notes of a standard MIDI file (format 0 or 1) into guitar tablature:
every pitch exact, and the hand's travel least over the whole piece.

  --tuning T    standard (the default), dropD, dadgad, or six MIDI notes 0-103,
                lowest string first, e.g. 38,45,50,55,59,64
  --track N     only track N (1 is the first track in the file)
  --channel N   only MIDI channel N (1-16); without it every channel but 10 (drums)
  --format F    text (the default), json or musicxml
  -o FILE       write to FILE instead of standard output
  --help        show this help
  --version     show the version

Each track and channel with notes becomes a part of its own. On an error the
program prints one line, writes no file and exits with status 2.
)";

enum class Format
{
    text,
    json,
    musicxml
};

struct Options
{
    Tuning tuning = standard;
    PartChoice choice;
    Format format = Format::text;
    std::string output;
    std::string input;
    bool help = false;
    bool version = false;
};

struct Parsed
{
    Options options;
    std::string error;
};

/** A whole number from `lowest` to `highest`, all of the text. */
std::optional<int> wholeNumber (const std::string& text, int lowest, int highest)
{
    static constexpr size_t longestNumber = 9;
    if (text.empty() || text.size() > longestNumber || text.find_first_not_of ("0123456789") != std::string::npos)
        return std::nullopt;
    const int value = std::stoi (text);
    if (value < lowest || value > highest)
        return std::nullopt;
    return value;
}

std::optional<Format> formatNamed (const std::string& name)
{
    if (name == "text")
        return Format::text;
    if (name == "json")
        return Format::json;
    if (name == "musicxml")
        return Format::musicxml;
    return std::nullopt;
}

Parsed parse (const std::vector<std::string>& args)
{
    Parsed parsed;
    Options& options = parsed.options;
    const auto fail = [&parsed] (std::string error)
    {
        parsed.error = std::move (error);
        return parsed;
    };

    for (size_t i = 0; i < args.size(); ++i)
    {
        std::string arg = args[i];
        std::optional<std::string> value;

        // --option=value as well as --option value.
        if (const auto equals = arg.find ('='); arg.rfind ("--", 0) == 0 && equals != std::string::npos)
        {
            value = arg.substr (equals + 1);
            arg = arg.substr (0, equals);
        }

        const auto takeValue = [&]() -> std::optional<std::string>
        {
            if (value)
                return value;
            if (i + 1 < args.size())
                return args[++i];
            return std::nullopt;
        };

        if (arg == "--help" || arg == "-h")
        {
            options.help = true;
        }
        else if (arg == "--version")
        {
            options.version = true;
        }
        else if (arg == "--tuning" || arg == "--track" || arg == "--channel" || arg == "--format" || arg == "-o" ||
                 arg == "--output")
        {
            const auto given = takeValue();
            if (!given)
                return fail ("missing value for " + arg);

            if (arg == "--tuning")
            {
                const auto tuning = parseTuning (*given);
                if (!tuning)
                    return fail ("bad tuning '" + *given +
                                 "': use standard, dropD, dadgad or six MIDI notes 0-103 such as 40,45,50,55,59,64");
                options.tuning = *tuning;
            }
            else if (arg == "--track")
            {
                const auto track = wholeNumber (*given, 1, std::numeric_limits<int>::max());
                if (!track)
                    return fail ("--track needs a track number from 1 up, not '" + *given + "'");
                options.choice.track = *track;
            }
            else if (arg == "--channel")
            {
                const auto channel = wholeNumber (*given, 1, numChannels);
                if (!channel)
                    return fail ("--channel needs a MIDI channel from 1 to 16, not '" + *given + "'");
                options.choice.channel = *channel;
            }
            else if (arg == "--format")
            {
                const auto format = formatNamed (*given);
                if (!format)
                    return fail ("unknown format '" + *given + "': use text, json or musicxml");
                options.format = *format;
            }
            else
            {
                if (given->empty())
                    return fail ("missing file name for " + arg);
                options.output = *given;
            }
        }
        else if (value || (arg.size() > 1 && arg[0] == '-'))
        {
            return fail ("unknown option '" + args[i] + "' (see --help)");
        }
        else if (!options.input.empty())
        {
            return fail ("more than one MIDI file given: '" + options.input + "' and '" + arg + "'");
        }
        else
        {
            options.input = arg;
        }
    }

    if (!options.help && !options.version && options.input.empty())
        return fail ("no MIDI file given (see --help)");
    return parsed;
}

int failed (std::ostream& err, const std::string& error)
{
    err << programName << ": " << error << "\n";
    return failureStatus;
}

std::string softwareName()
{
    return std::string ("FRETLUMEN ") + programName + " " + FRETLUMEN_VERSION;
}

/** Writes the whole document, or leaves no file behind. */
std::string writeFile (const std::string& path, const std::string& document)
{
    {
        std::ofstream file (path, std::ios::binary | std::ios::trunc);
        if (file && file.write (document.data(), (std::streamsize)document.size()) && file.flush())
            return {};
    }
    const std::string reason = errno != 0 ? std::strerror (errno) : "write failed";
    std::remove (path.c_str());
    return "cannot write '" + path + "': " + reason;
}
} // namespace

std::optional<Tuning> parseTuning (const std::string& text)
{
    if (text == "standard")
        return standard;
    if (text == "dropD")
        return dropD;
    if (text == "dadgad")
        return dadgad;

    Tuning tuning{};
    size_t from = 0;
    for (size_t s = 0; s < tuning.size(); ++s)
    {
        const size_t comma = text.find (',', from);
        const bool last = s + 1 == tuning.size();
        if (last != (comma == std::string::npos))
            return std::nullopt;
        const auto note =
            wholeNumber (text.substr (from, last ? std::string::npos : comma - from), 0, highestOpenString);
        if (!note)
            return std::nullopt;
        tuning[s] = *note;
        from = comma + 1;
    }
    return tuning;
}

int runTab (const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const Parsed parsed = parse (args);
    if (!parsed.error.empty())
        return failed (err, parsed.error);

    const Options& options = parsed.options;
    if (options.help)
    {
        out << usage;
        return 0;
    }
    if (options.version)
    {
        out << programName << " " << FRETLUMEN_VERSION << "\n";
        return 0;
    }

    const ReadResult read = readMidiFile (options.input);
    if (!read.score)
        return failed (err, read.error);

    const Selection selection = selectParts (*read.score, options.choice);
    if (!selection.error.empty())
        return failed (err, "'" + options.input + "': " + selection.error);

    const auto arranged = arrangeParts (selection.parts, options.tuning);
    std::string document;
    switch (options.format)
    {
    case Format::text:
        document = tabText (arranged, read.score->meters, options.tuning);
        break;
    case Format::json:
        document = tabJson (arranged, options.tuning);
        break;
    case Format::musicxml:
    {
        MusicXmlResult xml = tabMusicXml (arranged, read.score->meters, options.tuning, softwareName());
        if (!xml.error.empty())
            return failed (err, "'" + options.input + "': " + xml.error);
        document = std::move (xml.document);
        break;
    }
    }

    if (options.output.empty())
    {
        out << document;
        out.flush();
        return out ? 0 : failed (err, "cannot write to standard output");
    }

    errno = 0;
    if (const std::string error = writeFile (options.output, document); !error.empty())
        return failed (err, error);
    return 0;
}

} // namespace fretlumen::tab
