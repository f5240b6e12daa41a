#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/scene/Asset.h"
#include "engine/core/Method.h"

namespace hound {

// What an Animator runs: parameters, states that play clips, and the transitions
// between them. Read from JSON (the format is in docs/animation.md); every name
// is checked when it loads, so a running animator never meets an unknown state,
// parameter or clip.
class AnimatorController final : public AssetBase {
public:
    static const AssetKind kAssetKind;

    enum class ParameterType { Float, Int, Bool, Trigger };
    struct Parameter {
        std::string name;
        int id = 0;  // Animator::StringToHash(name)
        ParameterType type = ParameterType::Float;
        float defaultFloat = 0;
        int defaultInt = 0;
        bool defaultBool = false;
    };

    // Calls the operation `function` on the behaviours of the animator's object when
    // the state's clip passes `time` (seconds of clip time).
    struct Event {
        float time = 0;
        std::string function;
        std::optional<Value> arg;  // bool, int, float or text
    };

    // A clip of a one-dimensional blend, placed at `threshold` of the blend parameter.
    struct Motion {
        const AnimationClip* clip = nullptr;
        float threshold = 0;
    };

    struct State {
        std::string name;
        int id = 0;  // Animator::StringToHash(name)
        // Either one clip, or a blend of motions (ascending thresholds) by a float parameter.
        const AnimationClip* clip = nullptr;
        int blendParameter = -1;  // index into parameters
        std::vector<Motion> motions;
        float speed = 1;  // >= 0
        bool loop = false;
        std::vector<Event> events;  // one-clip states only, by time
        std::vector<int> transitions;  // indices into transitions, in the file's order
    };

    enum class Test { TriggerSet, BoolIs, Greater, Less, Equals, NotEqual };
    struct Condition {
        int parameter = 0;  // index into parameters
        Test test = Test::TriggerSet;
        float value = 0;      // Greater / Less on floats and ints, Equals / NotEqual on ints
        bool boolValue = true;
    };

    struct Transition {
        int from = -1;  // a state index, or -1 for any state
        int to = 0;
        std::vector<Condition> conditions;
        // Normalized time of the state left at which the transition may happen
        // (1 = the end of its first pass); none: whenever the conditions hold.
        std::optional<float> exitTime;
        float duration = 0;  // seconds of cross-fade
        float offset = 0;    // normalized time at which the state entered starts
        bool canTransitionToSelf = false;  // for transitions from any state
    };

    static std::unique_ptr<AnimatorController> load(const std::filesystem::path& file, std::string_view shownName);

    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::vector<int> anyStateTransitions;  // indices into transitions, in the file's order
    int entry = 0;                         // the state an animator starts in

    int findState(std::string_view name) const;  // -1 when absent
    int findStateById(int id) const;
    int findParameter(std::string_view name) const;
    int findParameterById(int id) const;
};

}  // namespace hound
