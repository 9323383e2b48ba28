-- A take of FRETLUMEN in Ardour without its GUI, run by Ardour's Lua session tool
-- (tests/host/ardour_test.sh runs it with FRETLUMEN_TEST_TAKE_FILE set):
--
--   ardour7-lua ardour_take.lua DIR
--
-- A new session at 90 quarter notes a minute in 3/4, a MIDI track with FRETLUMEN's VST3 as
-- its instrument and a MIDI region at bar 3; the transport plays it from the start and
-- stops past its end, and the plug-in writes its last take to the file the variable names.
-- The VST3, as Ardour 7 tells an LV2 plug-in nothing of its transport that JUCE's LV2
-- wrapper reads (no time:Position reaches it, playing or not): the LV2 records no take.
-- Prints the region's notes as "note PITCH BAR BEAT" (bars from 1, beats from 1 in quarter
-- notes), "ok ..." per passed step and "FAIL ..." per failed one; exits 1 on a failure.

local dir = arg[1]
local rate = 48000
local tempo, beatsInBar = 90, 3
local regionBar = 3
-- Pitch, start and length in quarter notes from the region's start.
local notes = { { 40, 0, 1 }, { 45, 1, 1 }, { 50, 3.5, 0.5 }, { 55, 5, 1 } }
local ticksPerBeat = 1920 -- Temporal.ticks_per_beat

local failures = 0
local function expect(ok, what)
    print((ok and "ok " or "FAIL ") .. what)
    if not ok then failures = failures + 1 end
    return ok
end
local function finish()
    if Session then close_session() end
    os.exit(failures > 0 and 1 or 0)
end
local function beats(quarters)
    local whole = math.floor(quarters)
    return Temporal.Beats(whole, math.floor((quarters - whole) * ticksPerBeat + 0.5))
end
local function samplesOf(quarters)
    return math.floor(quarters * 60 / tempo * rate + 0.5)
end

AudioEngine:set_backend("None (Dummy)", "", "")
create_session(dir, "take", rate)
if not expect(Session ~= nil, "session created in " .. dir) then finish() end

local map = Temporal.TempoMap.fetch_writable()
map:set_tempo(Temporal.Tempo(tempo, tempo, 4), Temporal.timepos_t(0))
map:set_meter(Temporal.Meter(beatsInBar, 4), Temporal.timepos_t(0))
Temporal.TempoMap.update(map)

local info
for p in ARDOUR.LuaAPI.list_plugins():iter() do
    if p.name == "FRETLUMEN" and p.type == ARDOUR.PluginType.VST3 then info = p end
end
if not expect(info ~= nil, "VST3 plug-in found by Ardour") then finish() end

local midi, audio = ARDOUR.DataType("midi"), ARDOUR.DataType("audio")
local track = Session:new_midi_track(ARDOUR.ChanCount(midi, 1), ARDOUR.ChanCount(audio, 2), true,
    ARDOUR.PluginInfo(), nil, nil, 1, "take", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false):front()

local regionStart = (regionBar - 1) * beatsInBar -- quarter notes
local regionLength = 2 * beatsInBar
local region = track:bounce_range(0, samplesOf(regionLength), ARDOUR.InterThreadInfo(), ARDOUR.LuaAPI.nil_proc(),
    false, "phrase", false)
local model = region:to_midiregion():midi_source(0):model()
local diff = model:new_note_diff_command("phrase")
for _, n in ipairs(notes) do
    diff:add(ARDOUR.LuaAPI.new_noteptr(1, beats(n[2]), beats(n[3]), n[1], 100))
end
model:apply_command(Session, diff)
track:playlist():add_region(region, Temporal.timepos_t(samplesOf(regionStart)), 1, false)

local proc = ARDOUR.LuaAPI.new_plugin(Session, info.unique_id, ARDOUR.PluginType.VST3, "")
expect(not proc:isnil() and track:to_route():add_processor_by_index(proc, 0, nil, true) == 0,
    "FRETLUMEN is the track's instrument")

for _, n in ipairs(notes) do
    local at = regionStart + n[2]
    print(string.format("note %d %d %s", n[1], math.floor(at / beatsInBar) + 1, tostring(at % beatsInBar + 1)))
end

-- Play from the start to a second past the region's end, then stop.
Session:request_locate(0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(500000)
Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(math.floor((regionStart + regionLength) * 60 / tempo * 1e6) + 1000000)
expect(Session:transport_rolling(), "the transport rolled")
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(1000000) -- the plug-in writes at its next timer tick
expect(not Session:transport_rolling(), "the transport stopped")
finish()
