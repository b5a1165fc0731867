#pragma once

#include "core/Random.h"
#include "puzzle/NumberGame.h"

#include <gtest/gtest.h>

#include <initializer_list>

// A puzzle set from a problem line, with a press language for moves:
// slot numbers 0..5 press a number, '+' '-' '*' '/' a sign, 'b' the back button.
inline puzzle::NumberGame puzzleFrom(const char* line) {
    static core::RandomStream rng(1);
    puzzle::NumberGame g(rng);
    EXPECT_TRUE(g.setProblem(line));
    return g;
}

struct Press {
    char what;   // '0'..'5', '+', '-', '*', '/', 'b'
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
