#include "EngineLib/Properties/RecordWork.h"

#include "EngineLib/Properties/ReadContext.h"

#include <iostream>
#include <stdexcept>
#include <string>

namespace {

struct WorkState {
    bool active = false;
    std::uint64_t spent = 0;
    std::uint64_t allowance = 0;
    std::uint64_t lastSpent = 0;
    bool reported = false;
};

WorkState &State() {
    static WorkState state;
    return state;
}

} // namespace

RecordWork::ReadScope::ReadScope()
    : active_(State().active), spent_(State().spent), allowance_(State().allowance), reported_(State().reported) {
    WorkState &state = State();
    state.active = true;
    state.spent = 0;
    state.allowance = kBaseAllowance;
    state.reported = false;
}

RecordWork::ReadScope::~ReadScope() {
    WorkState &state = State();
    state.lastSpent = state.spent;
    state.active = active_;
    state.spent = spent_;
    state.allowance = allowance_;
    state.reported = reported_;
}

bool RecordWork::Reading() {
    return State().active;
}

void RecordWork::CountLine() {
    WorkState &state = State();
    if (state.active) {
        state.allowance += kAllowancePerLine;
    }
}

void RecordWork::Charge(std::uint64_t records) {
    WorkState &state = State();
    if (!state.active) {
        return;
    }
    state.spent += records;
    if (state.spent <= state.allowance) {
        return;
    }
    if (state.reported) {
        throw std::length_error("property record work exceeded");
    }
    state.reported = true;
    std::string where = ReadContext::Where();
    if (where.empty()) {
        where = ReadContext::Record();
    }
    std::cout << "Warning: " << (where.empty() ? std::string("the file") : where)
              << ": its property lists take more than " << state.allowance
              << " record steps to read (a list this large is rebuilt or searched too often); the read stops here\n";
    throw std::length_error("property record work exceeded");
}

std::uint64_t RecordWork::Spent() {
    const WorkState &state = State();
    return state.active ? state.spent : state.lastSpent;
}
