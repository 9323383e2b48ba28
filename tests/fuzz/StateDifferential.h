#pragma once

// The saved-state reader against JUCE's own route (getXmlFromBinary, then
// ValueTree::fromXml, then String::getFloatValue), on every block that route
// handles safely. JUCE's parser is not trusted with hostile text: whether a
// block is safe for it is decided by expat and by plain scans of the bytes,
// before JUCE's parser sees anything.

#include "plugin/PluginProcessor.h"
#include "plugin/SavedState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <expat.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fretlumen::fuzz
{
namespace juceRoute
{
inline constexpr int largestBlock = 65536;

/** The state reader as it was before expat: JUCE's route, with the same
    reading rules. Only for blocks that isSafe() accepts. */
inline bool load (juce::AudioProcessor& processor, const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 1 || sizeInBytes > largestBlock)
        return false;

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || xml->getTagName() != "FRETLUMEN")
        return false;

    const auto tree = juce::ValueTree::fromXml (*xml);

    for (auto* p : processor.getParameters())
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (p);

        if (param == nullptr)
            continue;

        for (const auto& child : tree)
        {
            if (child.getProperty ("id").toString() != param->getParameterID())
                continue;

            const auto plain = child.getProperty ("value").toString().getFloatValue();

            if (std::isfinite (plain))
                param->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, param->convertTo0to1 (plain)));
        }
    }

    return true;
}

/** The text JUCE's parser would be given, as getXmlFromBinary cuts it (the
    parser stops at a zero byte); false when the parser would not be called. */
inline bool parserText (const void* data, int sizeInBytes, std::string& text)
{
    static constexpr int headerBytes = 8;
    static constexpr std::uint32_t magic = 0x21324356;

    if (data == nullptr || sizeInBytes < 1 || sizeInBytes > largestBlock || sizeInBytes <= headerBytes ||
        juce::ByteOrder::littleEndianInt (data) != magic)
        return false;

    const auto length = (std::int64_t)juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0 || length > std::numeric_limits<std::int32_t>::max())
        return false;

    const auto* start = static_cast<const char*> (data) + headerBytes;
    const auto* end = start + std::min<std::int64_t> (sizeInBytes - headerBytes, length);
    text.assign (start, std::find (start, end, '\0'));
    return true;
}

/** True when JUCE's getFloatValue reads the text without overflowing its int
    exponent accumulator (undefined behaviour): no exponent of ten or more
    significant digits. Looks at every 'e', so it can only be too careful. */
inline bool numberIsSafe (std::string_view text)
{
    static constexpr int longestSafeExponent = 9;

    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != 'e' && text[i] != 'E')
            continue;

        auto p = i + 1;

        if (p < text.size() && (text[p] == '+' || text[p] == '-'))
            ++p;

        while (p < text.size() && text[p] == '0')
            ++p;

        int digits = 0;

        for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p)
            ++digits;

        if (digits > longestSafeExponent)
            return false;
    }

    return true;
}

/** True when every character reference in the text is one JUCE's parser reads
    whole: at most 8 hexadecimal or 12 decimal digits (it cuts longer ones). */
inline bool characterReferencesFit (std::string_view text)
{
    static constexpr int longestHex = 8, longestDecimal = 12;

    for (auto at = text.find ("&#"); at != std::string_view::npos; at = text.find ("&#", at + 2))
    {
        auto p = at + 2;
        const bool hex = p < text.size() && text[p] == 'x';
        p += hex ? 1 : 0;
        int digits = 0;

        for (; p < text.size() && juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar)text[p]) >= 0; ++p)
            ++digits;

        if (digits > (hex ? longestHex : longestDecimal))
            return false;
    }

    return true;
}

/** What expat sees of the text, and whether it stays inside what JUCE's parser
    reads as XML does. */
class Survey final
{
public:
    explicit Survey (std::string_view text)
    {
        XML_SetUserData (p, this);
        XML_SetElementHandler (p, &Survey::start, &Survey::end);
        XML_SetStartDoctypeDeclHandler (p, &Survey::doctype);
        XML_SetProcessingInstructionHandler (p, &Survey::instruction);
        XML_SetParamEntityParsing (p, XML_PARAM_ENTITY_PARSING_NEVER);

        wellFormed = XML_Parse (p, text.data(), (int)text.size(), XML_TRUE) == XML_STATUS_OK && !outside;
    }

    /** Well-formed, no DOCTYPE, nesting within the reader's bound, no processing
        instruction inside an element (JUCE 7.0.5's parser never finishes on one
        followed by text), names JUCE reads as names (ASCII), and no attribute
        that a value tree reads as base64 data under the name "id" or "value". */
    bool withinJuce() const { return wellFormed; }

    /** The "value" attributes of the root's children, for the number check. */
    std::vector<std::string> values;

private:
    static constexpr int deepest = 16;

    static Survey& of (void* data) { return *static_cast<Survey*> (data); }

    void leave()
    {
        outside = true;
        XML_StopParser (p, XML_FALSE);
    }

    static bool isAscii (const char* s)
    {
        for (; *s != 0; ++s)
            if ((unsigned char)*s >= 0x80)
                return false;

        return true;
    }

    static void XMLCALL start (void* data, const XML_Char* name, const XML_Char** attributes)
    {
        auto& s = of (data);

        if (s.outside)
            return;

        if (++s.depth > deepest || !isAscii (name))
            return s.leave();

        for (auto** a = attributes; *a != nullptr; a += 2)
        {
            if (!isAscii (a[0]))
                return s.leave();

            if (s.depth == 2 && (std::strcmp (a[0], "base64:id") == 0 || std::strcmp (a[0], "base64:value") == 0))
                return s.leave();

            if (s.depth == 2 && std::strcmp (a[0], "value") == 0)
                s.values.emplace_back (a[1]);
        }
    }

    static void XMLCALL end (void* data, const XML_Char*) { --of (data).depth; }

    static void XMLCALL doctype (void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        of (data).leave();
    }

    static void XMLCALL instruction (void* data, const XML_Char*, const XML_Char*)
    {
        if (of (data).depth > 0)
            of (data).leave();
    }

    const std::unique_ptr<XML_ParserStruct, decltype (&XML_ParserFree)> parser{ XML_ParserCreate ("UTF-8"),
                                                                                &XML_ParserFree };
    XML_Parser p = parser.get();
    int depth = 0;
    bool outside = false, wellFormed = false;
};

/** True when JUCE's route can be given the block: it either turns the block
    away before parsing, or the text is XML that its parser reads as XML is
    read, and every value it will read as a number is one it reads safely. The
    values are returned for the number check. */
inline bool isSafe (const void* data, int sizeInBytes, std::vector<std::string>& values)
{
    std::string text;

    if (!parserText (data, sizeInBytes, text))
        return true;

    const Survey survey (text);

    if (!survey.withinJuce() || !characterReferencesFit (text))
        return false;

    for (const auto& v : survey.values)
        if (!numberIsSafe (v))
            return false;

    values = survey.values;
    return true;
}
} // namespace juceRoute

//==============================================================================
namespace detail
{
/** Equal as read: the same bits, or both not a number. */
inline bool sameNumber (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0 || (std::isnan (a) && std::isnan (b));
}

inline std::string numberDifference (std::string_view text)
{
    const auto ours = fretlumen::state::valueOf (text);
    const auto theirs = juce::String::fromUTF8 (text.data(), (int)text.size()).getFloatValue();

    if (sameNumber (ours, theirs))
        return {};

    return "\"" + std::string (text) + "\" reads as " + std::to_string (ours) + ", JUCE reads " +
           std::to_string (theirs);
}
} // namespace detail

/*  On a block that JUCE's route handles safely, the reader must accept what it
    accepted and leave every parameter as it left them, and read every value
    attribute of the root's children as getFloatValue reads it. The raw bytes
    are also read as one number when they are ASCII.

    Where the two legitimately differ, the block is outside this domain: text
    that is not well-formed XML (JUCE accepts unclosed or mismatched end tags,
    content after the root, entity names in any case, '<' in attribute values;
    the reader refuses), a DOCTYPE (JUCE reads its entities; the reader refuses
    it), nesting deeper than 16 (JUCE recurses; the reader refuses), processing
    instructions inside elements (JUCE's parser can loop forever on one; the
    reader skips them), non-ASCII names (JUCE's name characters follow the C
    library's locale), character references longer than JUCE reads whole,
    base64 attributes (a value tree decodes "base64:value"; the reader reads
    only "id" and "value"), and exponents that overflow JUCE's int. */
inline std::string checkStateAgainstJuce (const std::uint8_t* data, std::size_t size)
{
    const auto sizeInBytes = (int)std::min (size, (std::size_t)juceRoute::largestBlock + 1);

    if (size > 0)
    {
        const auto* bytes = reinterpret_cast<const char*> (data);
        const std::string_view raw (bytes, (std::size_t) (std::find (bytes, bytes + size, '\0') - bytes));
        const bool ascii = std::all_of (raw.begin(), raw.end(), [] (char c) { return (unsigned char)c < 0x80; });

        if (ascii && juceRoute::numberIsSafe (raw))
            if (auto failure = detail::numberDifference (raw); !failure.empty())
                return "the number reading differs from JUCE's: " + failure;
    }

    std::vector<std::string> values;

    if (!juceRoute::isSafe (data, sizeInBytes, values))
        return {};

    for (const auto& v : values)
        if (auto failure = detail::numberDifference (v); !failure.empty())
            return "the number reading differs from JUCE's: " + failure;

    FretlumenProcessor ours, theirs;
    const auto accepted = fretlumen::state::read (ours, data, sizeInBytes);
    const auto juceAccepted = juceRoute::load (theirs, data, sizeInBytes);

    if (accepted != juceAccepted)
        return accepted ? "the reader accepts a block JUCE's route turns away"
                        : "the reader turns away a block JUCE's route accepts";

    const auto& params = ours.getParameters();
    const auto& juceParams = theirs.getParameters();

    for (int i = 0; i < params.size(); ++i)
    {
        if (!detail::sameNumber (params[i]->getValue(), juceParams[i]->getValue()))
            return "the reader leaves " + params[i]->getName (64).toStdString() + " at " +
                   std::to_string (params[i]->getValue()) + ", JUCE's route at " +
                   std::to_string (juceParams[i]->getValue());
    }

    return {};
}

} // namespace fretlumen::fuzz
