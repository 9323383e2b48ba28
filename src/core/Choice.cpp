/*
 * Packs the strings on which a shape plays the held notes into one integer.
 */
#include "core/Choice.h"

namespace fretlumen::arranging
{

HeldStrings heldStringsOf (const Shape& shape, const Notes& held, const Tuning& tuning)
{
    // With six strings, 7 marks a note not played; strings 2 then 1 give 2 * 8 + 1 = 17.
    const int bitsPerString = tuning.size() < 8 ? 3 : 4;
    const HeldStrings notPlayed = (1u << bitsPerString) - 1;
    static_assert (maxStrings <= 15);
    HeldStrings code = 0;
    for (const int note : held)
    {
        const int string = stringOf (shape, note, tuning);
        code = (code << bitsPerString) | (string < 0 ? notPlayed : (HeldStrings)string);
    }
    return code;
}

} // namespace fretlumen::arranging
