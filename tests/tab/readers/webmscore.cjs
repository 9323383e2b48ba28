// MuseScore's own score library (webmscore) opens a MusicXML file and saves it
// again as MusicXML: node webmscore.cjs IN.musicxml OUT.musicxml
// Node's fetch cannot load the library's files from a path; without it the
// library reads them from disk.
delete globalThis.fetch;
const WebMscore = require ('webmscore');
const fs = require ('fs');

(async () => {
    await WebMscore.ready;
    const score = await WebMscore.load ('musicxml', new Uint8Array (fs.readFileSync (process.argv[2])));
    fs.writeFileSync (process.argv[3], await score.saveXml());
    score.destroy();
})().catch ((error) => {
    console.error (String (error));
    process.exit (1);
});
