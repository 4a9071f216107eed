/*
 * Keeps one budget of record steps for the read in progress and stops that read with an exception
 * once it is overspent. A ReadScope saves the shared state, starts a fresh budget from the
 * stream's size and puts the saved one back at its end, so nested scopes must end in reverse
 * order. Charge adds steps to that state and compares them with the allowance, which CountLine
 * raises line by line when the size is unknown.
 */
#include "EngineLib/Properties/RecordWork.h"

#include "EngineLib/Core/Output.h"
#include "EngineLib/Properties/PropertyTable.h"
#include "EngineLib/Properties/ReadContext.h"

#include <iostream>
#include <stdexcept>
#include <string>

namespace {

struct WorkState {
    bool active = false;
    bool sized = false; // the allowance was given for the stream's size
    std::uint64_t spent = 0;
    std::uint64_t allowance = 0;
    bool reported = false;
    std::uint64_t lastSpent = 0;
    std::uint64_t lastAllowance = 0;
};

WorkState &State() {
    static WorkState state;
    return state;
}

// The bytes from the stream's position to its end; -1 when the stream cannot tell.
std::streamoff BytesLeft(std::istream &in) {
    std::streambuf *buffer = in.rdbuf();
    if (buffer == nullptr) {
        return -1;
    }
    const std::streampos here = buffer->pubseekoff(0, std::ios::cur, std::ios::in);
    if (here == std::streampos(-1)) {
        return -1;
    }
    const std::streampos end = buffer->pubseekoff(0, std::ios::end, std::ios::in);
    // Measuring moved the read position to the end; it goes back before the result is checked, so
    // a failed measurement does not lose the caller's place.
    buffer->pubseekpos(here, std::ios::in);
    if (end == std::streampos(-1) || end < here) {
        return -1;
    }
    return end - here;
}

} // namespace

RecordWork::ReadScope::ReadScope(std::istream &in)
    : active_(State().active), sized_(State().sized), spent_(State().spent), allowance_(State().allowance),
      reported_(State().reported) {
    const std::streamoff bytes = BytesLeft(in);
    WorkState &state = State();
    state.active = true;
    state.sized = bytes >= 0;
    state.spent = 0;
    // A stream with 1000 bytes left gets 65536 + 1000 = 66536 steps; one of unknown size starts at
    // 65536.
    state.allowance = kBaseAllowance + (bytes > 0 ? static_cast<std::uint64_t>(bytes) * kAllowancePerByte : 0);
    state.reported = false;
}

RecordWork::ReadScope::~ReadScope() {
    WorkState &state = State();
    // Taken before the outer read's numbers return, since Spent and Allowance report them once no
    // read is active.
    state.lastSpent = state.spent;
    state.lastAllowance = state.allowance;
    state.active = active_;
    state.sized = sized_;
    state.spent = spent_;
    state.allowance = allowance_;
    state.reported = reported_;
}

bool RecordWork::Reading() {
    return State().active;
}

void RecordWork::CountLine(std::size_t bytes) {
    WorkState &state = State();
    if (state.active && !state.sized) {
        state.allowance += (static_cast<std::uint64_t>(bytes) + 1) * kAllowancePerByte;
    }
}

void RecordWork::Charge(std::uint64_t steps) {
    WorkState &state = State();
    if (!state.active) {
        return;
    }
    state.spent += steps;
    // Spending exactly the allowance still passes. Beyond it, spent is not lowered, so a later
    // Charge in the same read throws again, without a second message.
    if (state.spent <= state.allowance) {
        return;
    }
    if (!state.reported) {
        state.reported = true;
        std::string where = ReadContext::Where();
        if (where.empty()) {
            where = ReadContext::Record();
        }
        Output::Stream() << "Warning: " << (where.empty() ? std::string("the file") : where)
                         << ": its property lists take more than " << state.allowance
                         << " record steps to read (a list this large is made, rebuilt or searched too often for the "
                            "file's size); the read stops here\n";
    }
    throw RecordWorkExceeded("property record work exceeded");
}

void RecordWork::ChargeResize(std::string_view path, int count) {
    // Any path naming a list's size, also one with text after the "[]" (which sets nothing), is charged what it
    // asks for: the read never gets to make or rebuild more than its budget lets it.
    const bool sizePath = path.find("[]") != std::string_view::npos;
    // Requiring a positive count keeps a negative one from turning into a huge unsigned number in
    // the cast.
    if (sizePath && count > 0 && count <= property::kMaxContainerCount) {
        Charge(static_cast<std::uint64_t>(count));
    }
}

std::uint64_t RecordWork::Spent() {
    const WorkState &state = State();
    return state.active ? state.spent : state.lastSpent;
}

std::uint64_t RecordWork::Allowance() {
    const WorkState &state = State();
    return state.active ? state.allowance : state.lastAllowance;
}
