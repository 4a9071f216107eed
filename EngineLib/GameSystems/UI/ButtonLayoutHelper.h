#pragma once
#include "EngineLib/Objects/Component.h"

#include <string>

class Button;

// Gives the report menu's buttons their pad neighbours from the reports found so far, so that the pad moves only
// between reports that can be opened. The grid has two columns of nine ("Report1Button" to "Report9Button" top to
// bottom, then "Report10Button" to "Report18Button"); "BackButton" lies left of the first column and right of the
// second. It works on the first Button of its own object; neighbours are up, down, left, right, and an entry it
// does not fill keeps its value. It stores nothing of its own.
class ButtonLayoutHelper : public Component {
    PROPERTY_CLASS(ButtonLayoutHelper);
    COMPONENT_TYPE(ButtonLayoutHelper);

public:
    static constexpr int kColumnLength = 9;

    ButtonLayoutHelper() = default;
    ButtonLayoutHelper(const ButtonLayoutHelper &source) = default;

    // Links the back button or the report button its object is, and prints the four names. An object whose name
    // holds no report number from 1 to 18 between "Report" and "Button" (and is not "BackButton") is left alone.
    void OnInit() override;

    // "Report" + (index + 1) + "Button".
    static std::string ReportButtonName(int index);

private:
    void LinkBackButton(Button &button);
    // False when the report is not collected: then all four lead back, and nothing more is printed.
    bool LinkReportButton(Button &button, int index);
    // The entry across the columns: the counterpart, else the nearer collected report of the other column (a tie
    // to the lower one), else a "BackButton" under the parent; unchanged when there is none.
    void LinkAcross(std::string &entry, int index);
};
