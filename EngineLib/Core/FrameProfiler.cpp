/*
 * Splits a pass into named sections by clock readings. Mark measures from the tick of the section
 * before it in the list, and the first section measures from FrameClock, so the marks have to come
 * in the same order on each timed pass.
 */
#include "EngineLib/Core/FrameProfiler.h"

#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/StateReset.h"
#include "Platform/Clock.h"

namespace FrameProfiler {

std::vector<Section> Sections;

void Mark(const std::string &label) {
    // Traced by the stage's name: "Physics: " notes "FrameProfiler::Mark Physics".
    if (CallTrace::Sink != nullptr) {
        const std::size_t end =
            label.size() >= 2 && label.compare(label.size() - 2, 2, ": ") == 0 ? label.size() - 2 : label.size();
        CallTrace::Note("FrameProfiler::Mark " + label.substr(0, end));
    }
    if (FixedStepCount == 0) {
        return;
    }
    const auto now = static_cast<std::int32_t>(platform::clock());
    for (std::size_t i = 0; i < Sections.size(); ++i) {
        if (Sections[i].name == label) {
            // The earlier section was already marked on this pass, so its tick is fresh: 1010
            // there and 1016 now give 0.006 seconds.
            const std::int32_t since = i == 0 ? FrameClock : Sections[i - 1].ticks;
            Sections[i].seconds = static_cast<float>((now - since) * 0.001);
            Sections[i].ticks = now;
            return;
        }
    }
    const std::int32_t since = Sections.empty() ? FrameClock : Sections.back().ticks;
    Sections.push_back(Section{label, static_cast<float>((now - since) * 0.001), now});
}

void Reset() {
    Sections.clear();
}

const StateReset kReset(ResetStage::Loop, "FrameProfiler", &Reset);

} // namespace FrameProfiler
