#pragma once

#include "common/Exception.h"

#include <cstddef>
#include <string>
#include <string_view>

// Rules about a text the user typed, which both front ends and the anniversary records apply.

// A line break in a user's text is CR LF, a lone CR or a lone LF. LineBreakAt gives the
// length of the one that starts at APosition (2, 1, or 0 for none).
constexpr std::size_t LineBreakAt(std::string_view AText, std::size_t APosition) {
    if (APosition >= AText.size())
        return 0;
    if (AText[APosition] == '\n')
        return 1;
    if (AText[APosition] != '\r')
        return 0;
    return APosition + 1 < AText.size() && AText[APosition + 1] == '\n' ? 2 : 1;
}

constexpr bool HasLineBreak(std::string_view AText) {
    return AText.find_first_of("\r\n") != std::string_view::npos;
}

// A text of nothing but blanks and control characters (the empty one too) counts as not
// given; BlankTextMessage asks for the field of that name.
bool IsBlankText(std::string_view AText);
std::string BlankTextMessage(std::string_view AFieldName);

// Where a text comes from decides what a control character in it (a tab, a line break, ESC)
// does: the user who typed it on the command line or into the dialog is told and types again;
// a server's record is taken with each replaced by a space, since nobody is there to ask.
enum class TTextSource { Typed, Received };

// A text that came in, as UTF-8, and whether control characters in it were replaced.
struct TIncomingText {
    std::string Text;
    bool Replaced = false;

    friend bool operator==(const TIncomingText&, const TIncomingText&) = default;
};

// A text refused as it came in; the message names the field.
class ETextRefused : public Exception {
public:
    using Exception::Exception;
};

// Every text that comes into the program passes here. ABytes in AEncoding (the locale's for
// the command line, UTF-8 for the window and a server) become UTF-8; bytes that are not valid
// there are refused, so that no stray byte reaches the file and turns every other record's
// Korean into another code page's. A control character (C0, DEL, C1) is refused in a typed
// text, so that the lists' tab-separated columns and the terminal stay whole; in a received
// one, each (a line break counted as one) becomes a space. AFieldName names the field in the
// messages of ETextRefused.
TIncomingText ReadIncomingText(std::string_view ABytes, std::string_view AEncoding,
                               TTextSource ASource, std::string_view AFieldName);

// The length of the control character at the start of a UTF-8 text (1, or 2 for a C1
// character), 0 when it starts with none.
std::size_t ControlCharAt(std::string_view AText, std::size_t APosition);
