"""Pieces the story scenes' generators share: a character body from character.py with a scene's
own clips, and a story controller whose states forward to the character's story controller."""
import character
from rig import add_clip


def character_with_clips(palette, clips):
    """The explorer's body and rig in `palette`, animated by `clips` (rig.Clip) only."""
    g = character.build(palette, set())
    names = {b[0] for b in character.BONES}
    nodes = {n["name"]: i for i, n in enumerate(g.doc["nodes"]) if n.get("name") in names}
    rest = {n: off for n, _, off in character.BONES}
    for clip in clips:
        add_clip(g, clip, nodes, rest)
    return g


def story_controller(model, triggers, states, behaviour=None):
    """states: (name, loop, transitions, events); every state plays the clip of its own name and
    "Reset" from anywhere goes back to the start pose."""
    c = model + "#"
    layer_states = []
    for name, loop, transitions, events in states:
        s = {"name": name, "clip": c + name, "loop": loop, "transitions": list(transitions)}
        if events:
            s["events"] = list(events)
        if behaviour:
            s["behaviours"] = [{"type": behaviour}]
        layer_states.append(s)
    return {"parameters": [{"name": n, "type": "Trigger"} for n in triggers],
            "layers": [{"name": "Base", "defaultState": states[0][0], "states": layer_states,
                        "anyStateTransitions": [{"to": "Reset", "canTransitionToSelf": False, "duration": 0.3,
                                                 "conditions": [{"parameter": "Reset"}]}]}]}


def event(time, function, argument=None):
    e = {"time": time, "function": function}
    if argument is not None:
        e["argument"] = argument
    return e


def audio(clip=None, loop=False, volume=1.0, group="Ambient", play=False):
    fields = {"outputAudioMixerGroup": {"asset": "mixer:" + group}, "playOnAwake": play, "loop": loop,
              "volume": volume}
    if clip:
        fields["clip"] = {"asset": clip}
    return {"type": "AudioSource", "fields": fields}
