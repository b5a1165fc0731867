/*
 * Keeps one line of UTF-8 text with a byte-offset caret and mirrors both into a label. EventSystem
 * holds the focus and delivers typed text and keys here; ending an edit means clearing that focus,
 * which calls back into onFocusLost. Edits of the text end in changed(), which redraws the label
 * before the listeners run.
 */
#include "engine/ui/InputField.h"

#include "engine/Page.h"

namespace engine::ui {
namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::size_t codePoints(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        n += !isContinuation(c);
    return n;
}

std::size_t prevBoundary(const std::string& s, std::size_t at) {
    if (at == 0)
        return 0;
    // Steps back over continuation bytes to the lead byte: in "aé" (61 C3 A9) from 3 it passes A9
    // at 2 and returns 1.
    --at;
    while (at > 0 && isContinuation(static_cast<unsigned char>(s[at])))
        --at;
    return at;
}

std::size_t nextBoundary(const std::string& s, std::size_t at) {
    if (at >= s.size())
        return s.size();
    ++at;
    while (at < s.size() && isContinuation(static_cast<unsigned char>(s[at])))
        ++at;
    return at;
}

} // namespace

void InputField::setText(std::string value) {
    // Equal text returns before the listeners run, so a listener that sets the same value again
    // does not recurse.
    if (value == m_text)
        return;
    m_text = std::move(value);
    m_caret = m_text.size();
    changed();
}

bool InputField::isFocused() const { return EventSystem::focused() == this; }

void InputField::changed() {
    refreshLabel();
    onValueChanged.invoke(m_text);
}

void InputField::refreshLabel() {
    const bool focused = isFocused();
    if (Text* t = textComponent.get())
        t->text = focused ? m_text.substr(0, m_caret) + "|" + m_text.substr(m_caret) : m_text;
    if (Text* p = placeholder.get())
        p->gameObject()->setActive(m_text.empty() && !focused);
}

void InputField::onDisable() {
    if (isFocused())
        EventSystem::setFocus(nullptr);
    refreshLabel();
}

void InputField::onPointerClick(const PointerEvent&) { beginEdit(); }

void InputField::beginEdit() {
    if (!interactable)
        return;
    // The focus moves first because a field that loses it runs page::endEdit, and that has to come
    // before the page::beginEdit of this one.
    EventSystem::setFocus(this);
    m_caret = m_text.size();
    refreshLabel();
    page::beginEdit(numeric);
}

void InputField::onTextInput(const std::string& utf8) {
    if (!interactable || utf8.empty())
        return;
    std::string insert = utf8;
    if (characterLimit > 0) {
        // A limit of 5 with 3 code points present leaves room for 2, so "abc" is cut to "ab". The
        // min keeps the unsigned subtraction from wrapping when setText has stored more than the
        // limit.
        const std::size_t room =
            static_cast<std::size_t>(characterLimit) - std::min<std::size_t>(codePoints(m_text), characterLimit);
        std::size_t end = 0;
        for (std::size_t n = 0; n < room && end < insert.size(); ++n)
            end = nextBoundary(insert, end);
        insert.resize(end);
        if (insert.empty())
            return;
    }
    m_text.insert(m_caret, insert);
    m_caret += insert.size();
    changed();
}

void InputField::onKeyInput(Key key) {
    switch (key) {
    case Key::Backspace:
        if (m_caret > 0) {
            const std::size_t from = prevBoundary(m_text, m_caret);
            m_text.erase(from, m_caret - from);
            m_caret = from;
            changed();
        }
        break;
    case Key::Delete:
        if (m_caret < m_text.size()) {
            m_text.erase(m_caret, nextBoundary(m_text, m_caret) - m_caret);
            changed();
        }
        break;
    case Key::Left: m_caret = prevBoundary(m_text, m_caret); break;
    case Key::Right: m_caret = nextBoundary(m_text, m_caret); break;
    case Key::Home: m_caret = 0; break;
    case Key::End: m_caret = m_text.size(); break;
    case Key::Return: {
        EventSystem::setFocus(nullptr);
        const std::string submitted = m_text; // a listener may change the text
        onSubmit.invoke(submitted);
        return; // a listener may have ended the field
    }
    default: break; // the back key and character keys edit nothing
    }
    // Caret moves do not go through changed(), so the label is redrawn here.
    refreshLabel();
}

void InputField::onFocusLost() {
    page::endEdit();
    // EventSystem::setFocus has already replaced the focus by now, so this draws the text without
    // its caret.
    refreshLabel();
    onEndEdit.invoke(m_text);
}

} // namespace engine::ui
