# Writes, as C++, the names and descriptions for screen readers that the
# stored form gives its widgets. uic compiles them out of a Qt built
# without accessibility (the browser's), where the page's bridge still
# needs them.
#   cmake -DUI=form.ui -DOUT=names.cpp -P ScreenReaderNames.cmake
file(READ "${UI}" ui)
# A widget's properties come before the widgets inside it, so each name
# belongs to the last widget opened before it.
string(REGEX MATCHALL
  "<widget [^>]*name=\"[^\"]*\"|<property name=\"accessible(Name|Description)\">[^<]*<string>[^<]*</string>"
  items "${ui}")
set(rows "")
foreach(item IN LISTS items)
  if(item MATCHES "^<widget [^>]*name=\"([^\"]*)\"")
    set(widget "${CMAKE_MATCH_1}")
  elseif(item MATCHES "accessible(Name|Description)\">[^<]*<string>([^<]*)</string>")
    set(kind "${CMAKE_MATCH_1}")
    set(text "${CMAKE_MATCH_2}")
    string(REPLACE "&lt;" "<" text "${text}")
    string(REPLACE "&gt;" ">" text "${text}")
    string(REPLACE "&quot;" "\"" text "${text}")
    string(REPLACE "&apos;" "'" text "${text}")
    string(REPLACE "&amp;" "&" text "${text}")
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    if(kind STREQUAL "Name")
      set(description false)
    else()
      set(description true)
    endif()
    string(APPEND rows "    {\"${widget}\", ${description}, u8\"${text}\"},\n")
  endif()
endforeach()
file(WRITE "${OUT}.new" "// Made from the stored form by ScreenReaderNames.cmake.
#include \"ScreenReaderNames.h\"

#include \"Accessibility.h\"

#include <QWidget>

void nameForScreenReaders(QWidget *form)
{
    struct Name
    {
        const char *widget;
        bool description;
        const char8_t *text;
    };
    static const Name names[] = {
${rows}    };
    for (const Name &n : names) {
        auto *w = form->findChild<QWidget *>(QLatin1StringView(n.widget));
        if (!w)
            continue;
        const QString text = QString::fromUtf8(n.text);
        if (n.description)
            setScreenReaderDescription(w, text);
        else
            setScreenReaderName(w, text);
    }
}
")
# Unchanged output keeps its time, so nothing is rebuilt for nothing.
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
