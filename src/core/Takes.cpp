#include "core/Takes.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace fretlumen
{

namespace
{
// Places on the host's timeline closer than this (quarter notes) are the same place: what the
// doubles of a block's start and an event's offset in it may differ by.
constexpr double samePlace = 1e-6;

/** The start of the bar the host says the event falls in, where that is a bar that holds it
    and began after `after`; else `fallback`. Hosts differ in how well they tell it. */
double barStartOr (const HostTime& at, double after, double fallback)
{
    const double bar = at.barStart;
    const bool holds = bar <= at.beat + samePlace && at.beat < bar + at.barLength();
    return at.numerator > 0 && at.denominator > 0 && holds && bar > after + samePlace ? bar : fallback;
}
} // namespace

void TakeRecorder::clear()
{
    kept.clear();
    open.clear();
    pressTimed = false;
}

const Take* TakeRecorder::lastTake() const
{
    for (auto take = kept.rbegin(); take != kept.rend(); ++take)
        if (!take->notes.empty())
            return &*take;
    return nullptr;
}

Take& TakeRecorder::takeFor (double beat)
{
    // A press behind the furthest place of the take went back on the timeline: a new take.
    if (!kept.empty() && (kept.back().notes.empty() || beat >= kept.back().furthest - samePlace))
    {
        if (kept.back().notes.empty())
            kept.back() = Take{};
        return kept.back();
    }

    if (!kept.empty())
        closeOpen (kept.back(), kept.back().furthest);

    kept.emplace_back();
    while ((int)kept.size() > keptTakes)
        kept.pop_front();
    return kept.back();
}

void TakeRecorder::followTiming (Take& take, const HostTime& at)
{
    // Where a tempo or metre changed between two events is not told: at the bar that the later
    // one falls in, or at the event itself when the earlier one was in that bar too.
    if (at.tempo > 0.0 &&
        (take.tempos.empty() || !std::equal_to<double>{}(take.tempos.back().quartersPerMinute, at.tempo)))
        take.tempos.push_back ({ take.tempos.empty() ? 0.0 : barStartOr (at, take.furthest, at.beat), at.tempo });

    if (at.numerator <= 0 || at.denominator <= 0)
        return;

    // Bars are counted from the song's start in the first metre the take was played in.
    if (take.meters.empty())
    {
        take.meters.push_back ({ 0.0, at.numerator, at.denominator });
        return;
    }

    const auto& last = take.meters.back();
    if (last.numerator == at.numerator && last.denominator == at.denominator)
        return;

    // A new metre starts a bar: the one the host says, or the old metre's first bar line
    // after what was played in it.
    const double length = barLength (last.numerator, last.denominator);
    const double from = std::max (take.furthest, last.beat);
    const double nextBarLine = last.beat + std::ceil ((from - last.beat) / length - samePlace) * length;
    take.meters.push_back (
        { barStartOr (at, std::max (take.furthest, last.beat), nextBarLine), at.numerator, at.denominator });
}

void TakeRecorder::closeOpen (Take& take, double beat)
{
    for (const auto& o : open)
        take.notes[o.index].endBeat = std::max (take.notes[o.index].startBeat, beat);
    open.clear();
}

std::vector<TakeRecorder::Open>::iterator TakeRecorder::openNote (const TakeEvent& event)
{
    return std::find_if (open.begin(), open.end(),
                         [&event] (const Open& o) { return o.pitch == event.note && o.string == event.string; });
}

void TakeRecorder::add (const TakeEvent& event)
{
    const auto& at = event.at;

    switch (event.kind)
    {
    case TakeEvent::Kind::press:
    {
        pressTimed = runs (at);
        if (!pressTimed)
            return;

        Take& take = takeFor (at.beat);
        followTiming (take, at);
        open.push_back ({ take.notes.size(), event.note, event.string });
        take.notes.push_back ({ at.beat, -1.0, event.note, event.string });
        if (event.string >= 0 && !std::equal_to<double>{}(event.bend, 0.0))
            take.notes.back().bend.push_back ({ at.beat, event.bend });
        take.furthest = std::max (take.furthest, at.beat);
        return;
    }

    case TakeEvent::Kind::release:
    {
        const auto found = openNote (event);
        if (found == open.end() || kept.empty())
            return;

        Take& take = kept.back();
        auto& note = take.notes[found->index];
        // A release the transport did not time, or timed behind the note, ends it where the take got to.
        const bool timed = runs (at) && at.beat >= note.startBeat - samePlace;
        note.endBeat = std::max (note.startBeat, timed ? at.beat : take.furthest);
        if (timed && at.beat >= take.furthest)
        {
            followTiming (take, at);
            take.furthest = at.beat;
        }
        open.erase (found);
        return;
    }

    case TakeEvent::Kind::halt:
    {
        if (kept.empty() || kept.back().notes.empty())
            return;

        Take& take = kept.back();
        if (at.beat > take.furthest)
            take.furthest = at.beat;
        closeOpen (take, at.beat);
        stopCount += event.stopped ? 1 : 0;
        return;
    }

    case TakeEvent::Kind::bend:
    {
        const auto found = openNote (event);
        if (found == open.end() || kept.empty() || !runs (at))
            return;

        auto& note = kept.back().notes[found->index];
        if (note.bend.empty())
            note.bend.push_back ({ note.startBeat, 0.0 }); // struck at its pitch
        note.bend.push_back ({ std::max (at.beat, note.startBeat), event.bend });
        return;
    }
    }
}

} // namespace fretlumen
