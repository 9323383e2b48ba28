#include "SavedState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The one door through which a host's bytes enter the plug-in.

namespace
{
constexpr int maxStateBytes = 65536;

// A saved state is its root plus one level of children; anything much deeper
// is damaged or hostile, and JUCE's XML parser recurses once per level.
constexpr int maxStateNesting = 16;

// JUCE's binary XML form: a magic number, the text length, then the UTF-8 text.
constexpr std::uint32_t binaryXmlMagic = 0x21324356;
constexpr int binaryXmlHeaderBytes = 8;

bool isXmlNameChar (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

bool startsWith (juce::String::CharPointerType p, const char* prefix)
{
    return juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII (prefix), (int)std::strlen (prefix)) == 0;
}

// Moves p past the next occurrence of terminator; false when there is none.
bool skipPast (juce::String::CharPointerType& p, const char* terminator)
{
    const auto index = p.indexOf (juce::CharPointer_ASCII (terminator));

    if (index < 0)
        return false;

    p += index + (int)std::strlen (terminator);
    return true;
}

// Moves p past an entity reference that JUCE's parser reads as one character:
// the five named escapes (any case, as the parser compares them) or a plain
// decimal or hexadecimal character number. Any other '&' fails: the parser lets
// such a reference run to the next ';', across any markup, out of sight of a scan.
bool skipEntity (juce::String::CharPointerType& p)
{
    static constexpr const char* named[] = { "&amp;", "&quot;", "&apos;", "&lt;", "&gt;" };
    static constexpr int maxDecimalDigits = 12; // the parser's own limits
    static constexpr int maxHexDigits = 8;

    for (const auto* escape : named)
    {
        const auto length = (int)std::strlen (escape);

        if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (escape), length) == 0)
        {
            p += length;
            return true;
        }
    }

    if (p[1] != '#')
        return false;

    p += 2;
    const bool hex = *p == 'x' || *p == 'X';

    if (hex)
        ++p;

    int digits = 0;

    for (; *p != ';'; ++p, ++digits)
    {
        const bool isDigit = hex ? juce::CharacterFunctions::getHexDigitValue (*p) >= 0 : (*p >= '0' && *p <= '9');

        if (!isDigit || digits >= (hex ? maxHexDigits : maxDecimalDigits))
            return false;
    }

    ++p;
    return digits > 0;
}

/*  True when the XML text's elements nest no deeper than maxDepth, scanned
    without recursion over the same decoded characters the parser will read.
    Deliberately stricter than the parser, so that the scan can overestimate
    the nesting but never underestimate it: anything a saved state never holds
    and that could make the parser read the text differently from this scan
    fails. That is declarations (a DOCTYPE can define entities that expand into
    elements), entity references other than plain escapes, unterminated
    comments, sections or tags, tags that are not plainly well-formed, and
    processing instructions inside elements (one followed by text sends JUCE's
    parser into an endless loop). */
bool nestsWithin (const juce::String& text, int maxDepth)
{
    auto p = text.getCharPointer();
    int depth = 0;

    for (;;)
    {
        const auto c = *p;

        if (c == 0)
            return true;

        if (c == '&')
        {
            if (!skipEntity (p))
                return false;
            continue;
        }

        if (c != '<')
        {
            ++p;
            continue;
        }

        if (startsWith (p, "<!--"))
        {
            if (!skipPast (p, "-->"))
                return false;
            continue;
        }

        if (startsWith (p, "<![CDATA["))
        {
            if (depth == 0 || !skipPast (p, "]]>"))
                return false;
            continue;
        }

        if (startsWith (p, "<?"))
        {
            if (depth > 0 || !skipPast (p, "?>"))
                return false;
            continue;
        }

        if (startsWith (p, "<!"))
            return false;

        if (startsWith (p, "</"))
        {
            depth = std::max (0, depth - 1);

            if (!skipPast (p, ">"))
                return false;
            continue;
        }

        // An opening tag: its name, then attributes name="..." until > or />.
        ++p;

        if (!isXmlNameChar (*p))
            return false;

        if (++depth > maxDepth)
            return false;

        while (isXmlNameChar (*p))
            ++p;

        for (;;)
        {
            p.incrementToEndOfWhitespace();

            if (*p == '/' && p[1] == '>')
            {
                p += 2;
                --depth;
                break;
            }

            if (*p == '>')
            {
                ++p;
                break;
            }

            if (!isXmlNameChar (*p))
                return false;

            while (isXmlNameChar (*p))
                ++p;

            p.incrementToEndOfWhitespace();

            if (*p != '=')
                return false;

            ++p;
            p.incrementToEndOfWhitespace();

            const auto quote = *p;

            if (quote != '"' && quote != '\'')
                return false;

            ++p;

            while (*p != quote)
            {
                if (*p == 0)
                    return false;

                if (*p == '&')
                {
                    if (!skipEntity (p))
                        return false;
                }
                else
                {
                    ++p;
                }
            }

            ++p;
        }
    }
}

/*  False for a binary XML block that must not reach the parser: text that is
    not valid UTF-8 (JUCE's character iteration can step past the end of such
    text) or that nests too deeply. Blocks not in the binary XML form pass;
    getXmlFromBinary turns them away itself. */
bool isSafeToParse (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= binaryXmlHeaderBytes || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return true;

    const auto length = (int)juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0)
        return true;

    // The same span of text that getXmlFromBinary decodes.
    const auto* text = static_cast<const char*> (data) + binaryXmlHeaderBytes;
    const auto textBytes = std::min (sizeInBytes - binaryXmlHeaderBytes, length);

    return juce::CharPointer_UTF8::isValidString (text, textBytes) &&
           nestsWithin (juce::String::fromUTF8 (text, textBytes), maxStateNesting);
}
/*  A saved value read as a float, as String::getFloatValue reads it, except
    that an exponent too long for JUCE's int accumulator (which would overflow,
    undefined behaviour, and give an arbitrary finite number) is shortened to
    one that still overflows or underflows the same way. */
float plainValueOf (const juce::var& attribute)
{
    static constexpr int longestExponent = 5; // far past double's range, far from int's limit

    auto text = attribute.toString();
    juce::String shortened;
    auto p = text.getCharPointer();

    while (!p.isEmpty())
    {
        const auto c = p.getAndAdvance();
        shortened << juce::String::charToString (c);

        if (c != 'e' && c != 'E')
            continue;

        if (*p == '+' || *p == '-')
            shortened << juce::String::charToString (p.getAndAdvance());

        int zeros = 0;

        for (; *p == '0'; ++p)
            ++zeros;

        int digits = 0;
        auto run = p;

        for (; run.isDigit(); ++run)
            ++digits;

        if (digits > longestExponent)
        {
            shortened << "99999";
            p = run;
        }
        else if (zeros > 0)
        {
            shortened << "0"; // the digits that follow, if any, are copied as they come
        }
    }

    return shortened.getFloatValue();
}
} // namespace

//==============================================================================
void fretlumen::state::write (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destData)
{
    if (auto xml = parameters.copyState().createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

bool fretlumen::state::read (juce::AudioProcessor& processor, const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 1 || sizeInBytes > maxStateBytes)
        return false;

    // The parser recurses once per nesting level, so a deep block could
    // overflow a host thread's stack: check the text first, without recursion.
    if (!isSafeToParse (data, sizeInBytes))
        return false;

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || xml->getTagName() != "FRETLUMEN") // exact: hasTagName ignores case
        return false;

    const auto tree = juce::ValueTree::fromXml (*xml);

    for (auto* p : processor.getParameters())
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (p);

        if (param == nullptr)
            continue;

        const auto id = param->getParameterID();

        for (const auto& child : tree)
        {
            if (child.getProperty ("id").toString() != id)
                continue;

            const auto plain = plainValueOf (child.getProperty ("value"));

            if (!std::isfinite (plain))
                continue;

            param->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, param->convertTo0to1 (plain)));
        }
    }

    return true;
}
