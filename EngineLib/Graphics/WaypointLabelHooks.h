#pragma once
#include <string>

class GameObject;

// The waypoint graph's label text (WaypointGraph::Labels, installed by EngineHooks): a world-space text renderer in
// font 0 that faces the camera, registered at once so that it takes a draw slot.
namespace WaypointLabelHooks {

// Gives the label object its text; false when no draw slot is left for it.
bool AddText(GameObject *label, const std::string &text);
// Shows or hides the label's text.
void SetTextShown(GameObject *label, bool shown);

} // namespace WaypointLabelHooks
