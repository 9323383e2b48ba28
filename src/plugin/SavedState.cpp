#include "plugin/SavedState.h"

#include "plugin/Parameters.h"

#include <expat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// The one door through which a host's bytes enter the plug-in. They are read by
// expat, never by JUCE's XML parser.

static_assert (std::is_same_v<XML_Char, char>, "expat must hand over UTF-8 text, not wide characters");

namespace
{
constexpr int maxStateBytes = 65536;

// A saved state is its root plus one level of children; anything much deeper is
// damaged or hostile.
constexpr int maxElementDepth = 16;

constexpr const char* rootTag = "FRETLUMEN";

// The window size's attributes of the root, and the longest side a saved window may
// have: longer than any screen's, so anything past it is damaged.
constexpr const char* widthAttribute = "windowWidth";
constexpr const char* heightAttribute = "windowHeight";
constexpr int longestWindowSide = 16384;

// JUCE's binary XML form: a magic number, the text length, then the UTF-8 text.
constexpr std::uint32_t binaryXmlMagic = 0x21324356;
constexpr std::size_t binaryXmlHeaderBytes = 8;

std::uint32_t littleEndianAt (const unsigned char* bytes)
{
    return (std::uint32_t)bytes[0] | (std::uint32_t)bytes[1] << 8 | (std::uint32_t)bytes[2] << 16 |
           (std::uint32_t)bytes[3] << 24;
}

/*  The XML text of a block, bounded as AudioProcessor::getXmlFromBinary bounds
    it: by the block and by the length field. JUCE reads the field as an int
    and takes nothing when that is not positive: a length of zero, or one past
    INT_MAX. A length past the block's end is not refused. JUCE's parser stops at
    the first zero byte (copyXmlToBinary writes one after the text), so the
    text ends there too. */
std::optional<std::string_view> binaryXmlText (const void* data, int sizeInBytes)
{
    const auto* bytes = static_cast<const unsigned char*> (data);

    if (sizeInBytes <= (int)binaryXmlHeaderBytes || littleEndianAt (bytes) != binaryXmlMagic)
        return std::nullopt;

    const auto length = littleEndianAt (bytes + 4);

    if (length == 0 || length > (std::uint32_t)std::numeric_limits<std::int32_t>::max())
        return std::nullopt;

    const auto* text = reinterpret_cast<const char*> (bytes + binaryXmlHeaderBytes);
    const auto available = std::min ((std::size_t)sizeInBytes - binaryXmlHeaderBytes, (std::size_t)length);
    const auto* end = static_cast<const char*> (std::memchr (text, 0, available));

    return std::string_view (text, end != nullptr ? (std::size_t) (end - text) : available);
}

//==============================================================================
/** The "id" and "value" attributes of one child of the root, as written. A
    missing "value" stays empty and reads as 0, as it did through a value tree. */
struct SavedChild
{
    std::string id, value;
};

/** A window side as written: a whole number from 1 to longestWindowSide in plain
    decimal digits, nothing else; 0 for any other text. */
int windowSideOf (std::string_view text)
{
    int side = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars (text.data(), end, side);

    if (text.empty() || text.front() == '-' || error != std::errc() || stop != end || side < 1 ||
        side > longestWindowSide)
        return 0;

    return side;
}

/** What a saved document holds: its root's children and the window size of its root. */
struct SavedDocument
{
    std::vector<SavedChild> children;
    fretlumen::state::WindowSize windowSize;
};

/*  Parses the text with expat and collects the attributes of the root's direct
    children (any element name), as ValueTree::fromXml then iteration over the
    tree would see them, and the root's window size. Nothing when the text is not
    well-formed, its root is not exactly "FRETLUMEN", elements nest deeper than
    maxElementDepth, or it has a DOCTYPE (which could declare entities): such a
    block is refused whole. */
class StateDocument final
{
public:
    static std::optional<SavedDocument> parse (std::string_view text)
    {
        // A byte-order mark is well-formed XML, but JUCE's route turned it away
        // and no saved state holds one.
        static constexpr std::string_view byteOrderMark = "\xef\xbb\xbf";

        if (text.empty() || text.substr (0, byteOrderMark.size()) == byteOrderMark)
            return std::nullopt;

        // The document is read as UTF-8 whatever its declaration says, as JUCE reads it.
        const std::unique_ptr<XML_ParserStruct, decltype (&XML_ParserFree)> parser (XML_ParserCreate ("UTF-8"),
                                                                                    &XML_ParserFree);

        if (parser == nullptr)
            return std::nullopt;

        StateDocument document (parser.get());
        XML_SetUserData (parser.get(), &document);
        XML_SetElementHandler (parser.get(), &StateDocument::startElement, &StateDocument::endElement);
        XML_SetStartDoctypeDeclHandler (parser.get(), &StateDocument::startDoctype);
        XML_SetEntityDeclHandler (parser.get(), &StateDocument::entityDeclaration);
        // No external entity handler is set, so expat loads nothing from outside.
        XML_SetParamEntityParsing (parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

        const auto status = XML_Parse (parser.get(), text.data(), (int)text.size(), XML_TRUE);

        if (status != XML_STATUS_OK || document.refused)
            return std::nullopt;

        return std::move (document.saved);
    }

private:
    explicit StateDocument (XML_Parser p) : parser (p) {}

    void refuse()
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }

    static StateDocument& of (void* userData) { return *static_cast<StateDocument*> (userData); }

    static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& doc = of (userData);

        // expat may still report an element or two after being stopped.
        if (doc.refused)
            return;

        if (++doc.depth > maxElementDepth || (doc.depth == 1 && std::strcmp (name, rootTag) != 0))
        {
            doc.refuse();
            return;
        }

        if (doc.depth == 1)
            doc.readWindowSize (attributes);

        if (doc.depth != 2)
            return;

        const char* id = nullptr;
        const char* value = "";

        // Pairs of name and value; well-formed XML names each attribute once.
        for (auto** a = attributes; *a != nullptr; a += 2)
        {
            if (std::strcmp (a[0], "id") == 0)
                id = a[1];
            else if (std::strcmp (a[0], "value") == 0)
                value = a[1];
        }

        // A child without "id" matches no parameter.
        if (id != nullptr)
            doc.saved.children.push_back ({ id, value });
    }

    /** Both sides, or none: half a size is no size. */
    void readWindowSize (const XML_Char** attributes)
    {
        int width = 0, height = 0;

        for (auto** a = attributes; *a != nullptr; a += 2)
        {
            if (std::strcmp (a[0], widthAttribute) == 0)
                width = windowSideOf (a[1]);
            else if (std::strcmp (a[0], heightAttribute) == 0)
                height = windowSideOf (a[1]);
        }

        if (width > 0 && height > 0)
            saved.windowSize = { width, height };
    }

    static void XMLCALL endElement (void* userData, const XML_Char*) { --of (userData).depth; }

    static void XMLCALL startDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        of (userData).refuse();
    }

    static void XMLCALL entityDeclaration (void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                           const XML_Char*, const XML_Char*, const XML_Char*)
    {
        of (userData).refuse();
    }

    XML_Parser parser;
    int depth = 0;
    bool refused = false;
    SavedDocument saved;

    JUCE_DECLARE_NON_COPYABLE (StateDocument)
};

//==============================================================================
/*  The number reading of JUCE 7.0.5's CharacterFunctions::readDoubleValue,
    which String::getFloatValue uses, step by step: so every value JUCE writes
    ("40.0", "1.0", "0.0", "55.00000381469727", "1.5e-06") reads back exactly,
    and text that is no number reads as 0 and is applied, as before.

    White space, one sign, then "nan" or "inf" in any case, or digits around
    one '.', of which the first 18 significant ones are kept (further integer
    digits scale by ten, further fraction digits are dropped), then an exponent.
    Whatever follows is ignored; there is no hexadecimal ("0x1A" is 0). The
    kept digits are converted by std::from_chars, never by the process locale.

    Two deliberate departures: white space is ASCII (JUCE asks iswspace, which
    in the C locale agrees, but in a host's UTF-8 locale also skips Unicode
    spaces), and an exponent too long for JUCE's int accumulator, which would
    overflow, saturates instead, so it overflows or underflows as written. */
class NumberReader final
{
public:
    static double read (std::string_view text)
    {
#if JUCE_MINGW
        return readWithJucesMinGwParser (text);
#else
        NumberReader reader (text);
        return reader.readDouble();
#endif
    }

private:
#if JUCE_MINGW
    /*  Under MinGW, JUCE has no strtod_l and reads numbers with a parser of its
        own, which differs from the steps below on extreme forms (zeros after the
        point are no significant digits; the first digit past the eighteenth
        rounds), and its white space is the C runtime's, which there includes
        U+00A0. The reader hands the text to JUCE, so it reads what JUCE reads
        there, with one departure: an exponent of more than nine digits becomes
        nine nines, past every double, before JUCE's int could overflow on it. */
    static double readWithJucesMinGwParser (std::string_view text)
    {
        static constexpr std::size_t longestExponent = 9;
        std::string number (text.substr (0, text.find ('\0')));
        const auto* chars = number.c_str();

        // The exponent follows JUCE's white space, the sign, the digits and one point.
        auto p = (std::size_t) (juce::CharPointer_UTF8 (chars).findEndOfWhitespace().getAddress() - chars);
        if (p < number.size() && (number[p] == '+' || number[p] == '-'))
            ++p;

        for (bool pointFound = false; p < number.size() && (isDigit (number[p]) || (!pointFound && number[p] == '.'));
             ++p)
            pointFound = pointFound || number[p] == '.';

        if (p < number.size() && isEither (number[p], 'e'))
        {
            ++p;
            if (p < number.size() && (number[p] == '+' || number[p] == '-'))
                ++p;

            while (p < number.size() && number[p] == '0')
                ++p;

            auto end = p;

            while (end < number.size() && isDigit (number[end]))
                ++end;

            if (end - p > longestExponent)
                number.replace (p, end - p, longestExponent, '9');
        }

        return juce::String::fromUTF8 (number.data(), (int)number.size()).getDoubleValue();
    }
#endif

    explicit NumberReader (std::string_view t) : text (t) {}

    static constexpr int maxSignificantDigits = 18; // JUCE's 17 plus one for rounding
    // Past any exponent an int holds, far from int64's limit.
    static constexpr std::int64_t exponentCeiling = 1'000'000'000'000;
    static constexpr int smallestExponent = std::numeric_limits<double>::min_exponent10 - 1;
    static constexpr int largestExponent = std::numeric_limits<double>::max_exponent10 + 1;

    static bool isSpace (char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static bool isDigit (char c) { return c >= '0' && c <= '9'; }
    static bool isEither (char c, char lower) { return c == lower || c == lower - 'a' + 'A'; }

    // The text ends at its end or at a zero, as a C string would.
    char at (std::size_t i) const { return i < text.size() ? text[i] : '\0'; }

    void put (char c)
    {
        if (length < buffer.size())
            buffer[length++] = c;
    }

    // Always three places, as JUCE writes them; past 999 the first place is no
    // digit (JUCE's char arithmetic wraps), which ends the number there.
    void putExponent (std::int64_t exponent)
    {
        put ((char)(unsigned char)(('0' + exponent / 100) & 0xff));
        put ((char)('0' + exponent / 10 % 10));
        put ((char)('0' + exponent % 10));
    }

    double readDouble()
    {
        constexpr auto inf = std::numeric_limits<double>::infinity();

        while (isSpace (at (pos)))
            ++pos;

        if (at (pos) == '-')
        {
            negative = true;
            put ('-');
            ++pos;
        }
        else if (at (pos) == '+')
        {
            ++pos;
        }

        if (isEither (at (pos), 'n'))
            return isEither (at (pos + 1), 'a') && isEither (at (pos + 2), 'n')
                       ? std::numeric_limits<double>::quiet_NaN()
                       : 0.0;

        if (isEither (at (pos), 'i'))
            return isEither (at (pos + 1), 'n') && isEither (at (pos + 2), 'f') ? (negative ? -inf : inf) : 0.0;

        int significant = 0;
        std::int64_t extraExponent = 0;
        bool pointFound = false, leadingZeros = false;

        for (;; ++pos)
        {
            const auto c = at (pos);

            if (isDigit (c))
            {
                if (significant >= maxSignificantDigits)
                {
                    if (!pointFound)
                        ++extraExponent;
                    continue;
                }

                if (!pointFound && significant == 0 && c == '0')
                {
                    leadingZeros = true;
                    continue;
                }

                put (c);
                ++significant;
            }
            else if (!pointFound && c == '.')
            {
                put ('.');
                pointFound = true;
            }
            else
            {
                break;
            }
        }

        if (!leadingZeros && significant == 0)
            return 0.0;

        bool exponentNegative = false;

        if (isEither (at (pos), 'e'))
        {
            put ('e');
            auto p = pos + 1;
            const bool minus = at (p) == '-';

            if (minus || at (p) == '+')
                ++p;

            std::int64_t written = 0;

            for (; isDigit (at (p)); ++p)
                written = std::min (written * 10 + (at (p) - '0'), exponentCeiling);

            const auto exponent = extraExponent + (minus ? -written : written);

            if (exponent < smallestExponent)
                return negative ? -0.0 : 0.0;

            if (exponent > largestExponent)
                return negative ? -inf : inf;

            if (exponent < 0)
            {
                put ('-');
                exponentNegative = true;
            }

            putExponent (exponent < 0 ? -exponent : exponent);
        }
        else if (extraExponent > 0)
        {
            put ('e');
            putExponent (extraExponent);
        }

        return convert (exponentNegative);
    }

    // What strtod makes of the kept characters: their longest number prefix,
    // 0 when there is none, infinity on overflow and zero on underflow.
    double convert (bool exponentNegative) const
    {
        double result = 0.0;
        const auto error = std::from_chars (buffer.data(), buffer.data() + length, result).ec;

        if (error == std::errc::result_out_of_range)
        {
            // Only a negative exponent can make the kept digits underflow.
            const auto magnitude = exponentNegative ? 0.0 : std::numeric_limits<double>::infinity();
            return negative ? -magnitude : magnitude;
        }

        return error == std::errc() ? result : 0.0;
    }

    // A sign, the significant digits, '.', 'e', the exponent's sign and three places.
    static constexpr std::size_t bufferSize = 1 + maxSignificantDigits + 1 + 1 + 1 + 3;

    std::string_view text;
    std::size_t pos = 0;
    std::array<char, bufferSize> buffer{};
    std::size_t length = 0;
    bool negative = false;
};
} // namespace

//==============================================================================
float fretlumen::state::valueOf (std::string_view text)
{
    return (float)NumberReader::read (text);
}

void fretlumen::state::write (juce::AudioProcessorValueTreeState& parameters, WindowSize windowSize,
                              juce::MemoryBlock& destData)
{
    auto tree = parameters.copyState();

    // The tree can hold a value a float step off the whole number its parameter holds
    // (JUCE 8 keeps integer parameters unrounded); the saved state carries the number itself.
    for (auto child : tree)
        if (auto* param = parameters.getParameter (child.getProperty ("id").toString()))
            child.setProperty ("value", param->convertFrom0to1 (param->getValue()), nullptr);

    if (auto xml = tree.createXml())
    {
        if (windowSize.known())
        {
            xml->setAttribute (widthAttribute, windowSize.width);
            xml->setAttribute (heightAttribute, windowSize.height);
        }

        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
    }
}

bool fretlumen::state::read (juce::AudioProcessor& processor, const void* data, int sizeInBytes, WindowSize* windowSize)
{
    if (data == nullptr || sizeInBytes < 1 || sizeInBytes > maxStateBytes)
        return false;

    const auto text = binaryXmlText (data, sizeInBytes);

    if (!text.has_value())
        return false;

    // Nothing is applied unless the whole document parsed.
    const auto document = StateDocument::parse (*text);

    if (!document.has_value())
        return false;

    if (windowSize != nullptr)
        *windowSize = document->windowSize;

    const auto& children = document->children;

    for (auto* p : processor.getParameters())
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (p);

        if (param == nullptr)
            continue;

        const auto id = param->getParameterID().toStdString();
        bool applied = false;

        for (const auto& child : children)
        {
            if (child.id != id)
                continue;

            const auto plain = valueOf (child.value);

            if (!std::isfinite (plain))
                continue;

            param->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, param->convertTo0to1 (plain)));
            applied = true;
        }

        // A state saved before this parameter existed meant its default.
        if (!applied && param::addedLater (param->getParameterID()))
            param->setValueNotifyingHost (param->getDefaultValue());
    }

    return true;
}
