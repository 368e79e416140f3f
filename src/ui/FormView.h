#pragma once

#include <string>

// What the windows' logic needs from any message box: the two kinds the user sees.

// The application title: the title of every notice and of the error box.
inline constexpr const char* ApplicationTitle = "Roruv Iradadod Uzidudiro";
// The title of every question.
inline constexpr const char* QuestionTitle = "qzRoruvIradadodUzidudiro";

// How a question was closed. The questions that go on "at any answer but No" treat Closed as
// going on; those that act only on Yes treat it as No.
enum class TAnswer { Yes, No, Closed };

class IMessageView {
public:
    virtual ~IMessageView() = default;
    // A notice: the text, one OK button, no icon, titled with the application title.
    virtual void ShowNotice(const std::string& AText) = 0;
    // A question: the text, a question icon, Yes and No, titled with QuestionTitle.
    virtual TAnswer AskQuestion(const std::string& AText) = 0;
};
