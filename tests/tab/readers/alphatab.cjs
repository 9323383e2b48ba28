// alphaTab (a tablature library) opens a MusicXML file; this prints what it read
// as JSON: node alphatab.cjs IN.musicxml
//   {"ticksPerQuarter":960 (its fixed resolution), "notes":[[part, onset, length, pitch, string, fret, bend]...],
//    "tempos":[[onset, quarters per minute]...], "meters":[[onset, beats, beat type]...]}
// Times are alphaTab's ticks; strings are numbered as in MusicXML (1 the highest);
// tied notes are joined into the note they continue; a bend is its points' values in quarter
// tones, a value repeated at once given once (empty: no bend).
const alphaTab = require ('@coderline/alphatab');
const fs = require ('fs');

const score = alphaTab.importer.ScoreLoader.loadScoreFromBytes (new Uint8Array (fs.readFileSync (process.argv[2])),
                                                                 new alphaTab.Settings());
const notes = [];
score.tracks.forEach ((track, t) => track.staves.forEach ((staff) => {
    const strings = staff.tuning.length;
    const open = new Map(); // note -> its entry, for the ties that continue it
    staff.bars.forEach ((bar) => bar.voices.forEach ((voice) => voice.beats.forEach ((beat) => beat.notes.forEach ((note) => {
        if (note.isTieDestination && note.tieOrigin && open.has (note.tieOrigin)) {
            const entry = open.get (note.tieOrigin);
            entry[2] += beat.playbackDuration;
            open.set (note, entry);
            return;
        }
        const bend = [];
        (note.bendPoints || []).forEach ((point) => {
            if (bend.length === 0 || bend[bend.length - 1] !== point.value)
                bend.push (point.value);
        });
        const entry = [ t + 1, beat.absolutePlaybackStart, beat.playbackDuration, note.realValue,
                        strings + 1 - note.string, note.fret, bend ];
        notes.push (entry);
        open.set (note, entry);
    }))));
}));

const tempos = [];
const meters = [];
score.masterBars.forEach ((bar) => {
    meters.push ([ bar.start, bar.timeSignatureNumerator, bar.timeSignatureDenominator ]);
    bar.tempoAutomations.forEach ((a) => tempos.push ([ bar.start + a.ratioPosition * bar.calculateDuration(), a.value ]));
});
console.log (JSON.stringify ({ ticksPerQuarter: 960, notes, tempos, meters }));
