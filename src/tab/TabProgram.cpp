/*
 * Turns command-line arguments into a tablature document. The parser walks the arguments, finds
 * each option in one table and lets that entry's function store its value in a shared options
 * record; what depends on several options is resolved once all are read, the tuning before the
 * string channels. The run then reads the file, picks the parts, shifts their pitches, arranges
 * and spells them, and renders the whole document in memory before writing any of it. Errors
 * travel as strings in which empty means success, and each ends as one line on the error stream
 * with the failure status.
 */
#include "tab/TabProgram.h"

#include "core/Instruments.h"
#include "core/KeySpelling.h"
#include "core/NoteTracker.h"
#include "core/StringChannels.h"
#include "tab/MidiParts.h"
#include "notation/TabJson.h"
#include "notation/TabMusicXml.h"
#include "notation/TabText.h"
#include "notation/WholeFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

#ifndef FRETLUMEN_VERSION
#error "FRETLUMEN_VERSION must be defined by the build"
#endif

namespace fretlumen::tab
{

namespace
{
// Starts every error line and the version line. The usage text spells the name out by itself, so a
// change here needs one there too.
constexpr const char* programName = "fretlumen-tab";

// What the document is written as. A new value needs a name in formatNamed, a case in runTab's
// switch, which has no default, and a mention in the help and the error text of --format.
enum class Format
{
    text,
    json,
    musicxml
};

struct Options
{
    std::optional<Instrument> instrument; // as given; without it the tuning may have 4 to 8 strings
    std::string tuningText;               // as given, read for the instrument once both are known
    // The open strings without the capo, set by tuningError after all options are read. Until then
    // it holds the default, so nothing may use it during the option loop.
    Tuning tuning = standard;
    int capo = 0;
    bool capoAuto = false; // the capo that gives the most open-position playing
    PartChoice choice;
    Format format = Format::text;
    int transpose = 0;       // semitones
    bool octaveAuto = false; // each part by the whole octaves that put most of it on the neck
    Fingering fingering = Fingering::natural;
    std::string stringChannels; // as given, checked against the tuning
    std::optional<Key> key;     // every part's, instead of the file's or an estimate
    bool fingers = false;       // fingers in the text tab and the MusicXML
    std::string output;
    std::string input;
    bool help = false;
    bool version = false;
};

// What parse returns. The options are complete only when the error is empty; after an error they
// hold whatever was read up to that point.
struct Parsed
{
    Options options;
    std::string error;
};

/** A whole number from `lowest` to `highest`, all of the text. */
std::optional<int> wholeNumber (const std::string& text, int lowest, int highest)
{
    // Nine digits at most, so the largest value, 999999999, fits an int and std::stoi cannot throw
    // for overflow. Leading zeros count towards the nine.
    static constexpr size_t longestNumber = 9;
    // Digits only: std::stoi by itself would skip leading spaces, take a sign and stop quietly at
    // trailing text, reading "5x" as 5.
    if (text.empty() || text.size() > longestNumber || text.find_first_not_of ("0123456789") != std::string::npos)
        return std::nullopt;
    const int value = std::stoi (text);
    if (value < lowest || value > highest)
        return std::nullopt;
    return value;
}

/** A whole number from `lowest` to `highest` with an optional sign, all of the text. */
std::optional<int> signedNumber (const std::string& text, int lowest, int highest)
{
    // Only one sign is taken off. A lone "-" leaves an empty text and "--5" leaves "-5", and
    // wholeNumber refuses both.
    const bool negative = !text.empty() && text[0] == '-';
    const bool sign = negative || (!text.empty() && text[0] == '+');
    // The magnitude is first held to the wider side of the range and the signed value is checked
    // again below. With a range of -5 to 10, "-8" passes here as 8 and is refused as -8. The
    // lowest bound is negated, so it must not be the smallest int.
    const auto magnitude = wholeNumber (text.substr (sign ? 1 : 0), 0, std::max (-lowest, highest));
    if (!magnitude)
        return std::nullopt;
    const int value = negative ? -*magnitude : *magnitude;
    if (value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// Matches the exact lower-case name; anything else gives no value, which assign turns into the
// option's error.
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

/** The string channels' count as the error names it: "six" for a guitar. */
std::string countName (size_t strings)
{
    static constexpr const char* names[]{ "four", "five", "six", "seven", "eight" };
    // The names are indexed by the count less minStrings, so six strings read names[2] when the
    // smallest count is four. The assertion stops the build if the range of counts changes without
    // the list.
    static_assert (std::size (names) == maxStrings - minStrings + 1);
    // The range is tested before the subtraction, as an unsigned count below the minimum would
    // wrap to a huge index. Counts without a name are written in digits.
    return strings >= (size_t)minStrings && strings <= (size_t)maxStrings ? names[strings - minStrings]
                                                                          : std::to_string (strings);
}

/** "guitar, guitar7, ... or ukulele": the command names of the instruments, in their order. */
std::string instrumentNames()
{
    std::string names;
    for (int i = 0; i < numInstruments; ++i)
    {
        // The separator goes before each name but the first: " or " before the last one, a comma
        // before the others.
        if (i > 0)
            names += i + 1 < numInstruments ? ", " : " or ";
        names += instrumentInfo (instrumentAt (i)).command;
    }
    return names;
}

/** "standard, dropD, dadgad": the command names of the instrument's tunings. */
std::string tuningNames (const InstrumentInfo& info)
{
    std::string names;
    for (const NamedTuning& named : info)
        names += (names.empty() ? "" : ", ") + std::string (named.command);
    return names;
}

// Joins the notes with commas and no spaces, the form parseTuning reads, so the example in an
// error message can be typed back as it stands.
std::string noteList (const Tuning& tuning)
{
    std::string text;
    for (const int note : tuning)
        text += (text.empty() ? "" : ",") + std::to_string (note);
    return text;
}

/** Reads --tuning for --instrument, either given in any order: a tuning of the instrument by
    name or as many notes as it has strings; without --instrument, a guitar's tuning by name or
    4 to 8 notes. */
std::string tuningError (Options& options)
{
    // Without --instrument the names and the standard tuning are the guitar's, but a list of notes
    // may still set another number of strings below.
    const InstrumentInfo& info = instrumentInfo (options.instrument.value_or (Instrument::guitar));
    const std::string& text = options.tuningText;
    // An absent --tuning and an empty one, as in "--tuning=", both mean the standard tuning.
    if (text.empty())
    {
        options.tuning = info.standardTuning();
        return {};
    }
    if (const NamedTuning* named = tuningNamed (info.id, text))
    {
        options.tuning = named->tuning;
        return {};
    }

    // One more note than commas. Without --instrument this count becomes the number of strings,
    // and parseTuning refuses it outside the allowed range: "40,45,50" counts three and fails.
    const int notes = (int)std::count (text.begin(), text.end(), ',') + 1;
    const int strings = options.instrument ? info.strings : notes;
    if (const auto parsed = parseTuning (text, strings))
    {
        options.tuning = *parsed;
        return {};
    }
    // Parsing again with the text's own count tells a good list of the wrong length from a
    // malformed one. Six valid notes for a five-string instrument get the message about the
    // counts; a list with a bad note falls through to the general message.
    if (options.instrument && notes != info.strings && parseTuning (text, notes))
    {
        std::string name = info.name;
        // The name stands in the middle of the sentence, so its first letter is lowered. The cast
        // matters because std::tolower is undefined for negative char values.
        name[0] = (char)std::tolower ((unsigned char)name[0]);
        return "--tuning '" + text + "' has " + countName ((size_t)notes) + " strings but a " + name + " has " +
               countName ((size_t)info.strings);
    }
    return "bad tuning '" + text + "': use " + tuningNames (info) + " or " +
           (options.instrument ? countName ((size_t)info.strings) : "four to eight") + " MIDI notes 0-" +
           std::to_string (highestOpenString) + " such as " + noteList (info.standardTuning());
}

/** Whether --string-channels names the first channel of a block of the tuning's strings. */
std::string stringChannelsError (Options& options)
{
    // Leaves stringBase at 0, which means that no channels are read as strings.
    if (options.stringChannels.empty())
        return {};
    // Needs the tuning already resolved by tuningError, since the number of strings sets both the
    // size of the block and its last possible start.
    const int strings = (int)options.tuning.size();
    // The last channel at which the whole block still fits: with 16 channels, six strings may
    // start at 11 and fill 11 to 16, eight strings at 9.
    const int lastBase = numChannels + 1 - strings;
    options.choice.strings = strings;
    if (const auto base = wholeNumber (options.stringChannels, strings::firstBase, lastBase))
    {
        options.choice.stringBase = *base;
        return {};
    }
    return "--string-channels needs the first of " + countName (options.tuning.size()) + " channels, " +
           std::to_string (strings::firstBase) + " to " + std::to_string (lastBase) + ", not '" +
           options.stringChannels + "'";
}

/** Keeps a parsed value in its field; the error when the value did not parse. */
template <typename T> std::string assign (T& field, const std::optional<T>& parsed, std::string error)
{
    // On failure the field keeps its earlier value and the caller's message is returned. The
    // caller builds that message whether or not it is needed.
    if (!parsed)
        return error;
    field = *parsed;
    return {};
}

//==============================================================================
/** One command-line option: its names, its lines in the usage and what it does. */
struct Option
{
    std::array<const char*, 2> names; // the second may be null
    // When true, parse takes the following argument as the value even if it begins with a dash,
    // which is how "--transpose -5" works.
    bool takesValue;
    // Printed by usage() exactly as written, so it carries its own indentation and ends with a
    // line break.
    const char* help;

    /** Applies the option (value is empty for one that takes none); returns the error, empty when accepted. */
    std::string (*apply) (Options& options, const std::string& value, const std::string& name);
};

// Both the parser and the usage text read this table, so an entry added here is accepted and
// documented at once, in the table's order. The lambdas capture nothing, which lets them be stored
// as plain function pointers. An option given twice is applied twice, and for a plain value the
// later one wins.
const Option optionTable[]{
    { { "--instrument", nullptr },
      true,
      "  --instrument I\n"
      "                guitar (the default), guitar7, guitar8, baritone, bass, bass5 or\n"
      "                ukulele: its strings, in its standard tuning unless --tuning says\n",
      [] (Options& options, const std::string& value, const std::string&) -> std::string
      {
          // The field is itself optional, so the lookup's result is stored directly. An unknown
          // name leaves it empty, and the returned error ends the parse.
          options.instrument = instrumentNamed (value);
          if (!options.instrument)
              return "unknown instrument '" + value + "': use " + instrumentNames();
          return {};
      } },
    { { "--tuning", nullptr },
      true,
      "  --tuning T    the instrument's tuning by name: standard (the default), dropD or\n"
      "                dadgad on a guitar, dropA on guitar7 and baritone, dropE on\n"
      "                guitar8, dropD on bass, lowG on ukulele; or a MIDI note 0-103 for\n"
      "                each string from the thumb's side, e.g. 38,45,50,55,59,64 (4 to 8\n"
      "                notes without --instrument)\n",
      [] (Options& options, const std::string& value, const std::string&) -> std::string
      {
          // Only stored here, since its meaning depends on the instrument, which may come later on
          // the command line.
          options.tuningText = value;
          return {};
      } },
    { { "--capo", nullptr },
      true,
      "  --capo N      a capo at fret N (0-12): the frets are counted from it, as tab\n"
      "                writes them; auto: the capo at which the fingering finds the\n"
      "                most open-position playing\n",
      [] (Options& options, const std::string& value, const std::string&) -> std::string
      {
          // Assigned from the comparison rather than only set, so a later "--capo 3" turns an
          // earlier "--capo auto" off again.
          options.capoAuto = value == "auto";
          if (options.capoAuto)
              return {};
          return assign (options.capo, wholeNumber (value, 0, maxCapo),
                         "--capo needs a fret from 0 to " + std::to_string (maxCapo) + " or auto, not '" + value + "'");
      } },
    { { "--track", nullptr },
      true,
      "  --track N     only track N (1 is the first track in the file)\n",
      [] (Options& options, const std::string& value, const std::string&) -> std::string
      {
          // Zero is refused because in PartChoice it stands for every track. The upper bound is
          // nominal: wholeNumber stops at nine digits before it is reached.
          return assign (options.choice.track, wholeNumber (value, 1, std::numeric_limits<int>::max()),
                         "--track needs a track number from 1 up, not '" + value + "'");
      } },
    { { "--channel", nullptr },
      true,
      "  --channel N   only MIDI channel N (1-16); without it every channel but 10 (drums)\n",
      [] (Options& options, const std::string& value, const std::string&) -> std::string
      {
          // Zero is refused here too, as it stands for every channel but the drums; naming channel
          // 10 is the way to ask for those.
          return assign (options.choice.channel, wholeNumber (value, 1, numChannels),
                         "--channel needs a MIDI channel from 1 to " + std::to_string (numChannels) + ", not '" +
                             value + "'");
      } },
    { { "--transpose", nullptr },
      true,
      "  --transpose N move every note by N semitones (-127 to 127) before arranging\n",
      [] (Options& options, const std::string& value, const std::string&) -> std::string
      {
          return assign (options.transpose, signedNumber (value, -highestNote, highestNote),
                         "--transpose needs semitones from -" + std::to_string (highestNote) + " to " +
                             std::to_string (highestNote) + ", not '" + value + "'");
      } },
    { { "--octave", nullptr },
      true,
      "  --octave auto move each part by the whole octaves that put the most of its\n"
      "                notes on the neck (after --transpose)\n",
      [] (Options& options, const std::string& value, const std::string&) -> std::string
      {
          if (value != "auto")
              return "--octave takes auto, not '" + value + "'";
          options.octaveAuto = true;
          return {};
      } },
    { { "--string-channels", nullptr },
      true,
      "  --string-channels N\n"
      "                a MIDI guitar's strings on channels N to N+k-1 for k strings\n"
      "                (N 1 to 17-k), string 1 (farthest from the thumb) on N: each\n"
      "                track's notes there stay on the string and fret played, as one\n"
      "                part; other channels are arranged\n",
      [] (Options& options, const std::string& value, const std::string&) -> std::string
      {
          // Checked later by stringChannelsError, because the highest allowed channel depends on
          // how many strings the tuning has.
          options.stringChannels = value;
          return {};
      } },
    { { "--format", nullptr },
      true,
      "  --format F    text (the default), json or musicxml\n",
      [] (Options& options, const std::string& value, const std::string&) -> std::string
      {
          return assign (options.format, formatNamed (value),
                         "unknown format '" + value + "': use text, json or musicxml");
      } },
    { { "--fingering", nullptr },
      true,
      "  --fingering F natural (the default: as a guitarist fingers it) or\n"
      "                least-movement (the least travel of the hand)\n",
      [] (Options& options, const std::string& value, const std::string&) -> std::string
      {
          return assign (options.fingering, fingeringNamed (value),
                         "unknown fingering '" + value + "': use natural or least-movement");
      } },
    { { "--key", nullptr },
      true,
      "  --key K       spell every part in key K, e.g. F, Bb minor, f#m; without it\n"
      "                each part's key is the file's key signature, else estimated\n",
      [] (Options& options, const std::string& value, const std::string&) -> std::string
      {
          options.key = keyNamed (value);
          if (!options.key)
              return "bad key '" + value +
                     "': use a note A-G, with # or b, and major or minor, such as F, Bb minor or f#m "
                     "(at most seven sharps or flats)";
          return {};
      } },
    { { "--fingers", nullptr },
      false,
      "  --fingers     add the fingers (1 index to 4 little finger, 0 open) to the text\n"
      "                tab, as a line under it, and to the MusicXML\n",
      [] (Options& options, const std::string&, const std::string&) -> std::string
      {
          options.fingers = true;
          return {};
      } },
    { { "-o", "--output" },
      true,
      "  -o FILE       write to FILE instead of standard output\n",
      [] (Options& options, const std::string& value, const std::string& name) -> std::string
      {
          // An empty output name means standard output to runTab, so an empty file name has to be
          // refused here. The error repeats the alias that was typed.
          if (value.empty())
              return "missing file name for " + name;
          options.output = value;
          return {};
      } },
    { { "--help", "-h" },
      false,
      "  --help        show this help\n",
      [] (Options& options, const std::string&, const std::string&) -> std::string
      {
          // Only a flag: the remaining arguments are still parsed, and an error among them is
          // reported instead of the help.
          options.help = true;
          return {};
      } },
    { { "--version", nullptr },
      false,
      "  --version     show the version\n",
      [] (Options& options, const std::string&, const std::string&) -> std::string
      {
          options.version = true;
          return {};
      } },
};

// Compares whole names, so abbreviations are not accepted. The pointer refers to the constant
// table and stays valid for the whole run.
const Option* optionNamed (const std::string& name)
{
    for (const Option& option : optionTable)
        for (const char* alias : option.names)
            if (alias != nullptr && name == alias)
                return &option;
    return nullptr;
}

std::string usage()
{
    std::string text = "Usage: fretlumen-tab [OPTIONS] FILE.mid\n"
                       "Turns the notes of a standard MIDI file (format 0 or 1) into guitar tablature:\n"
                       "every pitch exact, fingered over the whole piece as a guitarist would.\n\n";
    for (const Option& option : optionTable)
        text += option.help;
    return text + "\nEach track and channel with notes becomes a part of its own. The text tab shows\n"
                  "the order of the notes and the bars they fall in, not their rhythm; json and\n"
                  "musicxml hold every onset and length. On an error the program prints one line,\n"
                  "leaves any file named by -o as it was and exits with status 2. The -o file is\n"
                  "replaced whole by a new one: a symbolic link stays a link and its target is\n"
                  "written; a file with other hard links is split from them, and they keep the\n"
                  "old text.\n";
}

// Stops at the first error. An argument that is no option becomes the input file, and so does a
// lone "-", while a longer one beginning with a dash is an unknown option.
Parsed parse (const std::vector<std::string>& args)
{
    Parsed parsed;
    Options& options = parsed.options;

    for (size_t i = 0; i < args.size() && parsed.error.empty(); ++i)
    {
        std::string arg = args[i];
        std::optional<std::string> value;

        // --option=value as well as --option value.
        if (const auto equals = arg.find ('='); arg.rfind ("--", 0) == 0 && equals != std::string::npos)
        {
            // Cut at the first equals sign, so "--output=a=b" gives the value "a=b". The short
            // "-o" is not cut, nor is a file name that contains an equals sign.
            value = arg.substr (equals + 1);
            arg = arg.substr (0, equals);
        }

        if (const Option* option = optionNamed (arg))
        {
            // Moves the index past the value so that the loop does not read it again as an
            // argument of its own.
            if (option->takesValue && !value && i + 1 < args.size())
                value = args[++i];

            // An empty value still counts as given and is left to the option to judge; only an
            // option at the very end with nothing after it lacks one.
            if (option->takesValue && !value)
                parsed.error = "missing value for " + arg;
            else
                parsed.error = option->apply (options, option->takesValue ? *value : std::string(), arg);
        }
        else if (value || (arg.size() > 1 && arg[0] == '-'))
            parsed.error = "unknown option '" + args[i] + "' (see --help)";
        else if (!options.input.empty())
            parsed.error = "more than one MIDI file given: '" + options.input + "' and '" + arg + "'";
        else
            options.input = arg;
    }

    // The instrument, its tuning and the string channels depend on each other, so they are read
    // once every option is in: the order they are given in does not matter.
    if (parsed.error.empty())
        parsed.error = tuningError (options);
    // Skipped after a tuning error, as the count of strings would then be the default tuning's and
    // not the one asked for.
    if (parsed.error.empty())
        parsed.error = stringChannelsError (options);
    // Help and version need no input file, so they are exempt from this check.
    if (parsed.error.empty() && !options.help && !options.version && options.input.empty())
        parsed.error = "no MIDI file given (see --help)";
    return parsed;
}

// Returns the status as well as printing, so callers can report and leave in one statement.
int failed (std::ostream& err, const std::string& error)
{
    err << programName << ": " << error << "\n";
    return failureStatus;
}

std::string softwareName()
{
    return std::string ("FRETLUMEN ") + programName + " " + FRETLUMEN_VERSION;
}

} // namespace

std::optional<Tuning> parseTuning (const std::string& text, int strings)
{
    // Preset names are tried only for a six-string tuning; for other counts only a list of notes
    // is read here.
    if (strings == guitarStrings)
        if (const NamedTuning* named = tuningNamed (Instrument::guitar, text))
            return named->tuning;

    // Checked before a tuning of that size is made.
    if (strings < minStrings || strings > maxStrings)
        return std::nullopt;

    Tuning tuning = Tuning::withStrings (strings);
    size_t from = 0;
    for (size_t s = 0; s < tuning.size(); ++s)
    {
        const size_t comma = text.find (',', from);
        const bool last = s + 1 == tuning.size();
        // The last note must have no comma after it and every earlier one must have one. For four
        // strings, "40,45,50" fails at the third note and "40,45,50,55,59" at the fourth, so a
        // wrong count never gives a partly filled tuning.
        if (last != (comma == std::string::npos))
            return std::nullopt;
        const auto note =
            wholeNumber (text.substr (from, last ? std::string::npos : comma - from), 0, highestOpenString);
        if (!note)
            return std::nullopt;
        tuning[s] = *note;
        // After the last note the comma is npos and this wraps to 0, but the loop ends there and
        // the value is not used.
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
    // Tested before the version, so help wins when both are given.
    if (options.help)
    {
        out << usage();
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

    // This error does not name the file, so it is added below; the reader's own error already
    // does.
    Selection selection = selectParts (*read.score, options.choice);
    if (!selection.error.empty())
        return failed (err, "'" + options.input + "': " + selection.error);

    // The octave is found for the open strings: the capo chosen after it may only raise them.
    for (MidiPart& part : selection.parts)
    {
        // Transposed first, so the octave search sees the pitches that will really be played.
        shiftPart (part, options.transpose);
        if (options.octaveAuto)
            shiftPart (part, octaveShiftOntoNeck (part, capoed (options.tuning, options.capo)));
    }

    Capo capo{ options.capo, options.capoAuto };
    std::vector<ArrangedPart> arranged;
    if (options.capoAuto)
    {
        // Receives the strings without a capo and returns the fret it chose together with the
        // arrangement. In the other branch the caller raises the strings itself.
        CapoArrangement chosen = arrangeForOpenPosition (selection.parts, options.tuning, options.fingering);
        capo.fret = chosen.fret;
        arranged = std::move (chosen.arranged);
    }
    else
        arranged = arrangeParts (selection.parts, capoed (options.tuning, capo.fret), options.fingering);
    spellInKeys (arranged, options.key);
    // A guitar is passed on as an empty name, so "--instrument guitar" and no --instrument give
    // the JSON writer the same value.
    const bool named = options.instrument && *options.instrument != Instrument::guitar;
    const std::string instrument = named ? instrumentInfo (*options.instrument).command : "";
    std::string document;
    switch (options.format)
    {
    case Format::text:
        document = tabText (arranged, read.score->timing, options.tuning, capo, options.fingers);
        break;
    case Format::json:
        document = tabJson (arranged, read.score->timing, options.tuning, options.fingering, capo, instrument);
        break;
    case Format::musicxml:
    {
        // The one writer of the three that can fail, so its error is checked before the document
        // is taken.
        MusicXmlResult xml =
            tabMusicXml (arranged, read.score->timing, options.tuning, softwareName(), capo, options.fingers);
        if (!xml.error.empty())
            return failed (err, "'" + options.input + "': " + xml.error);
        document = std::move (xml.document);
        break;
    }
    }

    // The document is complete by now: a failure in any step above has printed nothing to the
    // output and touched no file.
    if (options.output.empty())
    {
        out << document;
        // Flushed before the stream is tested, because a failed write may show only when buffered
        // text is pushed out.
        out.flush();
        return out ? 0 : failed (err, "cannot write to standard output");
    }

    if (const std::string error = writeWholeFile (options.output, document); !error.empty())
        return failed (err, error);
    return 0;
}

} // namespace fretlumen::tab
