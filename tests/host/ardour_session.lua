-- FRETLUMEN in Ardour without its GUI, run by Ardour's Lua session tool
-- (tests/host/ardour_test.sh runs it; "ardour7-lua" in Debian's ardour package).
--
--   ardour7-lua ardour_session.lua create DIR   -- a new session in DIR, saved
--   ardour7-lua ardour_session.lua check DIR    -- reopens it and reads it back
--
-- create: one MIDI track per plug-in format (LV2 and VST3), each holding a MIDI
-- region with a chord and FRETLUMEN as its instrument, with some parameters set
-- away from their defaults; then the session is saved and closed.
-- check: the session opened again must hold both tracks, their regions with the
-- chord, FRETLUMEN in each, the VST3's parameters as they were set and the LV2's
-- presets with names; then, saved again, the state each plug-in gives must hold
-- the parameters as they were set (for the LV2 the only way to read them back:
-- Ardour's own controls for LV2 properties do not show the plug-in's values).
-- Prints "ok ..." per passed check, "FAIL ..." per failed one; exits 1 on a failure.

local mode, dir = arg[1], arg[2]
local sessionName = "fretlumen"
local lv2Uri = "https://tamberlune.audio/plugins/fretlumen"
local chord = { 48, 52, 55 }

-- Parameters set in the session: ID, host index, plain range, value (none is its default).
local settings = {
    { id = "string0", index = 0, min = 0, max = 103, value = 38 },
    { id = "left", index = 6, min = 0, max = 1, value = 1 },
    { id = "channel", index = 10, min = 0, max = 16, value = 10 },
    { id = "middleC", index = 11, min = 3, max = 5, value = 3 },
    { id = "firstFret", index = 13, min = 1, max = 13, value = 5 },
}

local formats = {
    { name = "LV2", type = ARDOUR.PluginType.LV2, track = "FRETLUMEN LV2" },
    { name = "VST3", type = ARDOUR.PluginType.VST3, track = "FRETLUMEN VST3" },
}

local failures = 0
local function expect(ok, what)
    if ok then
        print("ok " .. what)
    else
        print("FAIL " .. what)
        failures = failures + 1
    end
    return ok
end

local function finish()
    if Session then close_session() end
    if failures > 0 then os.exit(1) end
    os.exit(0)
end

local function pluginInfo(format)
    for p in ARDOUR.LuaAPI.list_plugins():iter() do
        if p.name == "FRETLUMEN" and p.type == format.type then return p end
    end
    return nil
end

-- The property controls Ardour makes for the LV2's parameters, by parameter ID.
local function propertyControl(proc, id)
    local automatable = proc:to_automatable()
    for param in automatable:all_automatable_params():iter() do
        local control = automatable:automation_control(param, false)
        if not control:isnil() and control:name() == "property-" .. lv2Uri .. ":" .. id then return control end
    end
    return nil
end

-- JUCE's own base64 ("SIZE." then 6 bits a character, least significant bit first).
local function juceBase64Decode(text)
    local alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
    local size, body = text:match("^(%d+)%.(.*)$")
    if not size then return nil end
    local bytes, acc, bits = {}, 0, 0
    for c in body:gmatch(".") do
        local v = alphabet:find(c, 1, true)
        if v then
            acc = acc | ((v - 1) << bits)
            bits = bits + 6
            while bits >= 8 do
                bytes[#bytes + 1] = string.char(acc & 0xff)
                acc, bits = acc >> 8, bits - 8
            end
        end
    end
    return table.concat(bytes):sub(1, tonumber(size))
end

local function readFile(path)
    local f = io.open(path, "rb")
    if not f then return nil end
    local text = f:read("a")
    f:close()
    return text
end

-- Standard base64, as Ardour keeps a VST3's state in the session file.
local function base64Decode(text)
    local alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
    local bytes, acc, bits = {}, 0, 0
    for c in text:gmatch("[^=%s]") do
        local v = alphabet:find(c, 1, true)
        if not v then return nil end
        acc, bits = ((acc << 6) | (v - 1)) & 0xffffff, bits + 6
        if bits >= 8 then
            bits = bits - 8
            bytes[#bytes + 1] = string.char((acc >> bits) & 0xff)
        end
    end
    return table.concat(bytes)
end

-- The state the processor saved last, as Ardour wrote it: an LV2's in the state
-- folder the session file names for it, a VST3's in the session file itself.
-- Returns the parameters in it as {id = value}, or nil and what went wrong.
local function savedParameters(proc, format)
    local root = Session:path():gsub("/?$", "/") -- the folder as it was given, with or without its slash
    local session = readFile(root .. sessionName .. ".ardour") or ""
    local id = proc:to_stateful():id():to_s()
    local processor = session:match('<Processor id="' .. id .. '".-</Processor>')
    if not processor then return nil, "no processor " .. id .. " in the session file" end
    local state
    if format.name == "LV2" then
        local stateDir = processor:match('<lv2 [^>]*state%-dir="([^"]+)"')
        if not stateDir then return nil, "no state folder for processor " .. id end
        local path = root .. "plugins/" .. id .. "/" .. stateDir .. "/state.ttl"
        local encoded = (readFile(path) or ""):match(':StateString>%s*"([^"]*)"')
        if not encoded then return nil, "no state string in " .. path end
        state = juceBase64Decode(encoded)
    else
        local encoded = processor:match("<chunk>([^<]*)</chunk>")
        if not encoded then return nil, "no state chunk for processor " .. id end
        state = base64Decode(encoded)
    end
    if not state then return nil, "the saved state does not decode" end
    local values = {}
    for name, value in state:gmatch('<PARAM id="([^"]+)" value="([^"]+)"/>') do values[name] = tonumber(value) end
    return values
end

local function normalised(s)
    return (s.value - s.min) / (s.max - s.min)
end

local function waitForCycles()
    -- Property changes reach an LV2 plug-in with its next processing cycles.
    ARDOUR.LuaAPI.usleep(300000)
end

AudioEngine:set_backend("None (Dummy)", "", "")

if mode == "create" then
    create_session(dir, sessionName, 48000)
    if not expect(Session ~= nil, "session created in " .. dir) then finish() end
    local midi, audio = ARDOUR.DataType("midi"), ARDOUR.DataType("audio")

    for _, format in ipairs(formats) do
        local info = pluginInfo(format)
        if expect(info ~= nil, format.name .. " plug-in found by Ardour") then
            local tracks = Session:new_midi_track(ARDOUR.ChanCount(midi, 1), ARDOUR.ChanCount(audio, 2), true,
                ARDOUR.PluginInfo(), nil, nil, 1, format.track, ARDOUR.PresentationInfo.max_order,
                ARDOUR.TrackMode.Normal, true, false)
            local track = tracks:front()

            -- An empty region of four bars (bounced from the empty track), then the chord in it.
            local region = track:bounce_range(0, 4 * 4 * 24000, ARDOUR.InterThreadInfo(), ARDOUR.LuaAPI.nil_proc(),
                false, "chord", false)
            local model = region:to_midiregion():midi_source(0):model()
            local notes = model:new_note_diff_command("chord")
            for _, note in ipairs(chord) do
                notes:add(ARDOUR.LuaAPI.new_noteptr(1, Temporal.Beats(0, 0), Temporal.Beats(4, 0), note, 100))
            end
            model:apply_command(Session, notes)
            track:playlist():add_region(region, Temporal.timepos_t(0), 1, false)

            local proc = ARDOUR.LuaAPI.new_plugin(Session, info.unique_id, format.type, "")
            expect(not proc:isnil() and track:to_route():add_processor_by_index(proc, 0, nil, true) == 0,
                format.name .. " instance added to its track")

            for _, s in ipairs(settings) do
                if format.name == "VST3" then
                    ARDOUR.LuaAPI.set_processor_param(proc, s.index, normalised(s))
                else
                    local control = propertyControl(proc, s.id)
                    if expect(control ~= nil, "LV2 property " .. s.id .. " offered by Ardour") then
                        control:set_value(s.value, PBD.GroupControlDisposition.NoGroup)
                    end
                end
            end
        end
    end

    waitForCycles()
    expect(Session:save_state("", false, false, false, false, false) == 0, "session saved")
    finish()
elseif mode == "check" then
    load_session(dir, sessionName)
    if not expect(Session ~= nil, "session reopened from " .. dir) then finish() end
    local reopened = {}

    for _, format in ipairs(formats) do
        local route = Session:route_by_name(format.track)
        if expect(not route:isnil() and not route:to_track():isnil(), format.name .. " track reopened") then
            local playlist = route:to_track():playlist()
            local heard = {}
            for region in playlist:region_list():iter() do
                local midiRegion = region:to_midiregion()
                if not midiRegion:isnil() then
                    for note in ARDOUR.LuaAPI.note_list(midiRegion:model()):iter() do
                        heard[#heard + 1] = note:note()
                    end
                end
            end
            table.sort(heard)
            expect(table.concat(heard, " ") == table.concat(chord, " "),
                format.name .. " track's MIDI region holds the chord (" .. table.concat(heard, " ") .. ")")

            local proc = route:nth_plugin(0)
            local insert = not proc:isnil() and proc:to_insert() or nil
            local plugin = insert and not insert:isnil() and insert:plugin(0) or nil
            if expect(plugin ~= nil and not plugin:isnil() and plugin:name() == "FRETLUMEN" and insert:type() == format.type,
                    format.name .. " instance reopened") then
                if format.name == "VST3" then
                    for _, s in ipairs(settings) do
                        local got = ARDOUR.LuaAPI.get_processor_param(proc, s.index)
                        expect(math.abs(got - normalised(s)) < 1e-4,
                            string.format("VST3 parameter %s reads back as %d (normalised %.4f)", s.id,
                                math.floor(s.min + got * (s.max - s.min) + 0.5), got))
                    end
                else
                    local labels = {}
                    for preset in pluginInfo(format):get_presets():iter() do labels[#labels + 1] = "'" .. preset.label .. "'" end
                    expect(#labels > 0 and not table.concat(labels, " "):find("''", 1, true),
                        "LV2 presets are named: " .. table.concat(labels, " "))
                    local default = plugin:preset_by_label("Default")
                    expect(default ~= nil and default.valid, "LV2 preset \"Default\" found")
                end
                reopened[#reopened + 1] = { format = format, proc = proc }
            end
        end
    end

    -- The state each plug-in gives now, after the reopening, must hold what was set before it.
    waitForCycles()
    expect(Session:save_state("", false, false, false, false, false) == 0, "reopened session saved")
    for _, r in ipairs(reopened) do
        local values, problem = savedParameters(r.proc, r.format)
        if expect(values ~= nil, r.format.name .. " state saved after the reopening" .. (problem and ": " .. problem or "")) then
            for _, s in ipairs(settings) do
                expect(values[s.id] == s.value, string.format("%s parameter %s in the saved state is %s",
                    r.format.name, s.id, tostring(values[s.id])))
            end
        end
    end
    finish()
else
    print("usage: ardour7-lua ardour_session.lua create|check DIR")
    os.exit(2)
end
