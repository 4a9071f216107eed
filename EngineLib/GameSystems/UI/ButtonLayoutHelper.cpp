/*
 * Computes the pad neighbours of one report-menu button from GameConfig's collected flags and
 * writes them as names into the button's buttonNameArray_, which Button::Navigate later resolves.
 * OnInit reads the object's name and sends it down the back-button or the report path. Report
 * numbers in names start at 1, indexes at 0. The links are computed once per OnInit, so the
 * collected flags must be set before it, and a report collected later changes nothing until it
 * runs again.
 */
#include "EngineLib/GameSystems/UI/ButtonLayoutHelper.h"

#include "EngineLib/Core/Output.h"
#include "EngineLib/GameSystems/UI/Button.h"
#include "EngineLib/GameSystems/UI/GameConfig.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/SetUp.h"

#include <optional>
#include <string_view>

PROPERTY_TABLE(ButtonLayoutHelper, PROPERTY_BASE(Component));

COMPONENT_REGISTRY_ENTRY(ButtonLayoutHelper)

namespace {

constexpr std::string_view kReportPrefix = "Report";
constexpr std::string_view kButtonSuffix = "Button";
// Positions in buttonNameArray_; they must match the directions Button::Navigate takes.
constexpr int kUp = 0;
constexpr int kDown = 1;
constexpr int kLeft = 2;
constexpr int kRight = 3;

// An index outside the table counts as not collected, and the range test stands first so that the
// table is not read with it.
bool Collected(int index) {
    return index >= 0 && index < GameConfig::kCollectableCount &&
           GameConfig::collectableState_[static_cast<std::size_t>(index)];
}

// The report number between the name's first six and last six characters, when it is all digits and names one of
// the eighteen reports.
std::optional<int> ReportNumber(const std::string &name) {
    // Prefix and suffix take 12 characters, so a name needs at least 13: "ReportButton" is
    // refused, "Report7Button" gives 7.
    if (name.size() <= kReportPrefix.size() + kButtonSuffix.size()) {
        return std::nullopt;
    }
    const std::string_view middle =
        std::string_view(name).substr(kReportPrefix.size(), name.size() - kReportPrefix.size() - kButtonSuffix.size());
    // At most two digits, so the number built below stays under 100 and cannot overflow.
    if (middle.size() > 2) {
        return std::nullopt;
    }
    int number = 0;
    for (char c : middle) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        number = number * 10 + (c - '0');
    }
    if (number < 1 || number > GameConfig::kCollectableCount) {
        return std::nullopt;
    }
    return number;
}

// The first collected index of the walk, in order.
template <class Walk> std::optional<int> FirstCollected(Walk walk) {
    std::optional<int> found;
    // The walk is not cut short: it visits its remaining indexes, but only the first hit is kept.
    // The order of visits is therefore the order of preference.
    walk([&found](int index) {
        if (!found && Collected(index)) {
            found = index;
        }
    });
    return found;
}

} // namespace

std::string ButtonLayoutHelper::ReportButtonName(int index) {
    return std::string(kReportPrefix) + std::to_string(index + 1) + std::string(kButtonSuffix);
}

void ButtonLayoutHelper::OnInit() {
    GameObject *own = owner_.Get();
    auto *button = Require<Button>(own);
    if (button == nullptr) {
        return;
    }
    const std::string name = own->GetName();
    if (name == MenuChild::kBackButton) {
        LinkBackButton(*button);
    } else {
        const std::optional<int> number = ReportNumber(name);
        if (!number) {
            return;
        }
        Output::Stream() << "ID: " << *number << "\n";
        if (!LinkReportButton(*button, *number - 1)) {
            return;
        }
    }
    std::ostream &out = Output::Stream();
    out << name << " : ";
    for (const std::string &neighbour : button->buttonNameArray_) {
        out << neighbour << ", ";
    }
    out << "\n";
}

void ButtonLayoutHelper::LinkBackButton(Button &button) {
    button.defaultSelected_ = true;
    const std::optional<int> highest = FirstCollected([](auto visit) {
        for (int i = GameConfig::kCollectableCount - 1; i >= 0; --i) {
            visit(i);
        }
    });
    const std::optional<int> lowest = FirstCollected([](auto visit) {
        for (int i = 0; i < GameConfig::kCollectableCount; ++i) {
            visit(i);
        }
    });
    // With reports 3 and 12 collected, left leads to "Report12Button" and right to
    // "Report3Button". With none collected both lead back to the button itself.
    button.buttonNameArray_[kLeft] = highest ? ReportButtonName(*highest) : MenuChild::kBackButton;
    button.buttonNameArray_[kRight] = lowest ? ReportButtonName(*lowest) : MenuChild::kBackButton;
}

bool ButtonLayoutHelper::LinkReportButton(Button &button, int x) {
    std::array<std::string, 4> &links = button.buttonNameArray_;
    if (!Collected(x)) {
        links.fill(MenuChild::kBackButton);
        return false;
    }
    // The first index of the report's column, by integer division: x = 13 gives 9 * 1 = 9, and the
    // last is 17.
    const int s = kColumnLength * (x / kColumnLength);
    const int last = s + kColumnLength - 1;
    // Up: x - 1 to s, then wrapping from the column's bottom, s + 8 to x + 1.
    const std::optional<int> up = FirstCollected([&](auto visit) {
        // For x = 11 the order is 10, 9, 17, 16 down to 12; x itself is not visited.
        for (int i = x - 1; i >= s; --i) {
            visit(i);
        }
        for (int i = last; i > x; --i) {
            visit(i);
        }
    });
    if (up) {
        links[kUp] = ReportButtonName(*up);
    } else if (x == s) {
        // Nothing else is collected in the column: its top report points to itself, and a lower
        // one keeps the entry it had.
        links[kUp] = ReportButtonName(x);
    }
    // Down: x + 1 to s + 8, then wrapping from the top, s to x - 1.
    const std::optional<int> down = FirstCollected([&](auto visit) {
        for (int i = x + 1; i <= last; ++i) {
            visit(i);
        }
        for (int i = s; i < x; ++i) {
            visit(i);
        }
    });
    if (down) {
        links[kDown] = ReportButtonName(*down);
    }
    const bool firstColumn = x < kColumnLength;
    // The outer side leads back and the inner side across, so the two writes never hit the same
    // entry.
    links[firstColumn ? kLeft : kRight] = MenuChild::kBackButton;
    LinkAcross(links[firstColumn ? kRight : kLeft], x);
    return true;
}

void ButtonLayoutHelper::LinkAcross(std::string &entry, int x) {
    const bool firstColumn = x < kColumnLength;
    // The same row in the other column, whose first index is t: x = 3 gives c = 12 and t = 9, x =
    // 12 gives c = 3 and t = 0.
    const int c = firstColumn ? x + kColumnLength : x - kColumnLength;
    const int t = firstColumn ? kColumnLength : 0;
    if (Collected(c)) {
        entry = ReportButtonName(c);
        return;
    }
    const std::optional<int> after = FirstCollected([&](auto visit) {
        for (int i = c + 1; i <= t + kColumnLength - 1; ++i) {
            visit(i);
        }
    });
    const std::optional<int> before = FirstCollected([&](auto visit) {
        for (int i = c - 1; i >= t; --i) {
            visit(i);
        }
    });
    if (after && before) {
        // The comparison is strict, so a tie goes to the later index. For c = 12, hits at 11 and
        // 13 give 13, while hits at 11 and 14 give 11.
        entry = ReportButtonName(c - *before < *after - c ? *before : *after);
        return;
    }
    if (after || before) {
        entry = ReportButtonName(after ? *after : *before);
        return;
    }
    // The other column has no collected report. The parent's children are searched in order, each
    // child before what lies below it, and the first match ends the search.
    GameObject *own = owner_.Get();
    Transform *parent = own != nullptr ? own->transform_.GetParent() : nullptr;
    if (parent == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < parent->GetChildCount(); ++i) {
        GameObject *child = parent->GetChild(i)->GetGameObject();
        if (child->GetName() == MenuChild::kBackButton) {
            entry = child->GetName();
            return;
        }
        if (GameObject *below = FindChild(child, MenuChild::kBackButton)) {
            entry = below->GetName();
            return;
        }
    }
}
