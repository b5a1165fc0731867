#pragma once

#include "core/Random.h"
#include "puzzle/NumberGame.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

// A puzzle set from a problem line, with a press language for moves:
// slot numbers 0..5 press a number, '+' '-' '*' '/' a sign, 'b' the back button.
inline puzzle::NumberGame puzzleFrom(const char* line) {
    static core::RandomStream rng(1);
    puzzle::NumberGame g(rng);
    EXPECT_TRUE(g.setProblem(line));
    return g;
}

struct Press {
    char what; // '0'..'5', '+', '-', '*', '/', 'b'
};

// Applies presses; returns the result of the last number press.
inline bool press(puzzle::NumberGame& g, const char* presses) {
    bool last = true;
    for (const char* p = presses; *p; ++p) {
        switch (*p) {
        case '+': g.putOperation(1); break;
        case '-': g.putOperation(2); break;
        case '*': g.putOperation(3); break;
        case '/': g.putOperation(4); break;
        case 'b': g.goBack(); break;
        case ' ': break;
        default: last = g.putNumber(*p - '0'); break;
        }
    }
    return last;
}

// A complete line as the move engine records it (cursor past the second number).
inline puzzle::Operation line(int v1, int sign, int v2) {
    puzzle::Operation op;
    op.value1 = v1;
    op.sign = sign;
    op.value2 = v2;
    op.positionCursor = 4;
    return op;
}

// The text forms of a list of lines, for comparing with expected texts.
inline std::vector<std::string> texts(const std::vector<puzzle::Operation>& ops) {
    std::vector<std::string> out;
    for (const auto& op : ops)
        out.push_back(op.ToString());
    return out;
}
