// Typing into an InputField through queued text and key events.
#include <string>
#include <vector>

#include "UIFixture.h"

using namespace engine;

namespace {

class UIInputFieldTest : public uitest::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        GameObject* canvas = MakeCanvas();
        Image* back = AddImage(canvas, "Name", {0, 0}, {400, 60});
        field = back->gameObject().AddComponent<InputField>();
        auto addText = [&](const char* name) {
            RectTransform* rt = AddRect(&back->gameObject(), name, {0, 0}, {0, 0}, {0, 0});
            rt->anchorMax = {1, 1};
            return rt->gameObject().AddComponent<Text>();
        };
        shown = addText("Text");
        hint = addText("Placeholder");
        hint->text = "Your name";
        field->textComponent = shown;
        field->placeholder = hint;
        field->onValueChanged.push_back([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.push_back([this](const std::string& s) { ended.push_back(s); });
        AddImage(canvas, "Elsewhere", {0, -200}, {100, 100});
        Step();
    }
    void Focus() { Tap({640, 360}); }

    InputField* field = nullptr;
    Text* shown = nullptr;
    Text* hint = nullptr;
    std::vector<std::string> changes, ended;
};

TEST_F(UIInputFieldTest, AClickFocusesAndTypingFillsTheTextInPlaceOfThePlaceholder) {
    EXPECT_TRUE(hint->enabled());
    Type("ignored");  // not focused yet
    EXPECT_EQ(field->text, "");
    Focus();
    ASSERT_TRUE(field->isFocused());
    EXPECT_EQ(InputField::focused(), field);
    Type("Ann");
    Type("a\tb");  // control characters come as keys, not text
    EXPECT_EQ(field->text, "Annab");
    EXPECT_EQ(shown->text, "Annab");
    EXPECT_FALSE(hint->enabled());
    EXPECT_EQ(field->caretPosition(), 5);
    EXPECT_EQ(changes, (std::vector<std::string>{"Ann", "Annab"}));

    for (int i = 0; i < 6; ++i) Key(KeyCode::Backspace);  // one more than there is
    EXPECT_EQ(field->text, "");
    EXPECT_EQ(shown->text, "");
    EXPECT_TRUE(hint->enabled()) << "the placeholder is back once the text is empty";
    EXPECT_EQ(changes.size(), 7u);
    EXPECT_TRUE(ended.empty());
}

TEST_F(UIInputFieldTest, TheCaretMovesAndTextGoesInWhereItIs) {
    Focus();
    Type("Viet");
    Key(KeyCode::Left);
    Key(KeyCode::Left);
    Type("\xE1\xBB\x87");  // "ệ", three bytes, one character
    EXPECT_EQ(field->text, "Vi\xE1\xBB\x87" "et");
    EXPECT_EQ(field->caretPosition(), 3);
    Key(KeyCode::Backspace);  // the whole character goes
    EXPECT_EQ(field->text, "Viet");
    Key(KeyCode::Home);
    Type(">");
    Key(KeyCode::End);
    Type("<");
    EXPECT_EQ(field->text, ">Viet<");
    Key(KeyCode::Home);
    Key(KeyCode::Delete);
    Key(KeyCode::Right);
    Key(KeyCode::Right);
    Key(KeyCode::Right);
    Key(KeyCode::Right);
    Key(KeyCode::Right);
    Key(KeyCode::Right);  // already at the end
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->text, "Viet");
    EXPECT_EQ(field->caretPosition(), 4);
}

TEST_F(UIInputFieldTest, TheCharacterLimitCountsCharacters) {
    field->characterLimit = 5;
    Focus();
    Type("abc");
    Type("d\xC3\xA9" "fgh");  // "défgh": only two more fit
    EXPECT_EQ(field->text, "abcd\xC3\xA9");
    Key(KeyCode::Backspace);
    Type("xyz");
    EXPECT_EQ(field->text, "abcdx");
}

TEST_F(UIInputFieldTest, BrokenUtf8CannotSlipPastTheLimit) {
    // One lead character and 100,000 continuation bytes used to count as one character.
    field->characterLimit = 16;
    Focus();
    Type("A" + std::string(100000, '\x80'));
    EXPECT_LE(field->text.size(), 16u * 3u);
    EXPECT_EQ(field->text.substr(0, 4), "A\xEF\xBF\xBD");
    // Text that came in broken from elsewhere is made whole before more is typed.
    field->text = "B" + std::string(50, '\xC3');
    Type("c");
    EXPECT_LE(field->text.size(), 16u * 3u);
    EXPECT_EQ(field->text.substr(0, 1), "B");
}

TEST_F(UIInputFieldTest, ReturnOrATapElsewhereEndsTheEdit) {
    Focus();
    Type("Bo");
    Key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(InputField::focused(), nullptr);
    EXPECT_EQ(ended, (std::vector<std::string>{"Bo"}));
    Type("x");
    EXPECT_EQ(field->text, "Bo");

    Focus();
    EXPECT_EQ(field->caretPosition(), 2) << "focus puts the caret after the text";
    Tap({640, 160});  // the other image
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Bo", "Bo"}));

    // Text set from code shows at once, and hiding the field drops focus without an end.
    Focus();
    field->text = "Set";
    Step();
    EXPECT_EQ(shown->text, "Set");
    EXPECT_FALSE(hint->enabled());
    field->gameObject().SetActive(false);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended.size(), 2u);
}

}  // namespace
