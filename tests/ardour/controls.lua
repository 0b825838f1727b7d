-- Run by ardour7-lua for ardour_controls_test.py: one phase of the plug-in's life in a headless Ardour
-- session (dummy backend), printing every control of the plug-in as Ardour holds it.
--
--   PX3_FORMAT=LV2|VST3 PX3_PLUGIN=<uri or name> PX3_SESSION=<folder> PX3_PHASE=insert|reopen
--
-- insert: a new session with one stereo track and the plug-in on it; prints the controls, makes the
--         changes named by PX3_SET ("name=value;..."), prints the controls again and saves.
-- reopen: loads the saved session and prints the controls.
local format, plugin_id = os.getenv ("PX3_FORMAT"), os.getenv ("PX3_PLUGIN")
local folder, phase = os.getenv ("PX3_SESSION"), os.getenv ("PX3_PHASE")
local name = "px3"

AudioEngine:set_backend ("None (Dummy)", "", "")

-- Ardour's name for a control: a port's or a VST3 parameter's label, or "property-<URI>" for an LV2
-- property (the test maps those to labels).
local function controls_of (proc)
	local automatable, list = proc:to_automatable (), {}
	for p in automatable:all_automatable_params ():iter () do
		local c = automatable:automation_control (p, false)
		if c and not c:isnil () then
			list[#list + 1] = { name = c:name (), control = c }
		end
	end
	return list
end

local function print_controls (label, proc)
	for _, e in ipairs (controls_of (proc)) do
		local c = e.control
		print (string.format ("control\t%s\t%s\t%.9g\t%.9g\t%.9g\t%.9g\t%s", label, e.name, c:get_value (),
			c:normal (), c:lower (), c:upper (), tostring (c:toggled ())))
	end
end

local function find_control (proc, wanted)
	for _, e in ipairs (controls_of (proc)) do
		if e.name == wanted then return e.control end
	end
	error ("no control " .. wanted)
end

local function wait_until (condition, seconds)
	for _ = 1, seconds * 100 do
		if condition () then return true end
		ARDOUR.LuaAPI.usleep (10000)
	end
	return condition ()
end

-- LV2 hosts hand a change to the plug-in inside the next audio cycles, so a save waits for a few.
local function wait_for_audio_cycles ()
	local from = AudioEngine:processed_samples ()
	assert (wait_until (function () return AudioEngine:processed_samples () >= from + 8192 end, 10), "no audio cycles")
end

if phase == "insert" then
	assert (create_session (folder, name, 48000), "no session")
	local tracks = Session:new_audio_track (2, 2, nil, 1, "PX3", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
	local proc = ARDOUR.LuaAPI.new_plugin (Session, plugin_id, ARDOUR.PluginType[format], "")
	if proc:isnil () then print ("missing plug-in"); close_session (); return end
	assert (tracks:front ():add_processor_by_index (proc, 0, nil, true) == 0, "not inserted")
	print_controls ("inserted", proc)

	for wanted, value in string.gmatch (os.getenv ("PX3_SET") or "", "([^=;]+)=([^;]+)") do
		find_control (proc, wanted):set_value (tonumber (value), PBD.GroupControlDisposition.NoGroup)
	end

	wait_for_audio_cycles ()

	print_controls ("changed", proc)
	assert (Session:save_state ("", false, false, false, false, false) == 0, "not saved")
	close_session ()
elseif phase == "reopen" then
	assert (load_session (folder, name), "no session")
	local proc = Session:route_by_name ("PX3"):nth_plugin (0)
	assert (not proc:isnil (), "no plug-in on the track")
	print_controls ("reopened", proc)
	close_session ()
end
