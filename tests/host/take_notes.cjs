// The notes of a MusicXML file where a reader puts them: node take_notes.cjs FILE prints
// "note PITCH BAR BEAT" per pitched note (bars counted from the first, from 1; beats in
// quarter notes from the bar's start, from 1), as tests/host/ardour_take.lua prints the
// region's. Reads the elements that place notes: divisions, note (chord, rest, grace,
// duration), backup and forward.
const fs = require ('fs');
const xml = fs.readFileSync (process.argv[2], 'utf8');
const steps = { C: 0, D: 2, E: 4, F: 5, G: 7, A: 9, B: 11 };
const number = (text, tag) => {
    const found = new RegExp ('<' + tag + '>([^<]*)</' + tag + '>').exec (text);
    return found ? Number (found[1]) : null;
};

let divisions = 1;
const measures = xml.match (/<measure[\s>][\s\S]*?<\/measure>/g) || [];
measures.forEach ((measure, index) => {
    let at = 0, last = 0;
    for (const [element] of measure.matchAll (/<(divisions|note|backup|forward)[\s>][\s\S]*?<\/\1>/g)) {
        const duration = number (element, 'duration') || 0;
        if (element.startsWith ('<divisions')) {
            divisions = number (element, 'divisions');
        } else if (element.startsWith ('<backup')) {
            at -= duration;
        } else if (element.startsWith ('<forward')) {
            at += duration;
        } else if (!element.includes ('<grace')) {
            const onset = element.includes ('<chord') ? last : at;
            if (element.includes ('<pitch>')) {
                const pitch = 12 * (number (element, 'octave') + 1) + steps[/<step>([A-G])</.exec (element)[1]] +
                              (number (element, 'alter') || 0);
                console.log (`note ${pitch} ${index + 1} ${onset / divisions + 1}`);
            }
            last = onset;
            if (!element.includes ('<chord'))
                at += duration;
        }
    }
});
