#pragma once

#include <QDate>
#include <QLineEdit>
#include <QPointer>

class QCalendarWidget;

// A date field: "dd.mm.yyyy" typed over a mask (four-digit years) or
// picked in a pop-up calendar (the button at the right end, Alt+Down or F4).
// It may hold no date at all: the mask's blanks, or a text that is no
// calendar day; Date() is null then. Today is the date at construction.
//
// Its window validates it when the user leaves it (Exited, then Validate): a
// text that is no date is shown in red until it is changed.
class TDateEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TDateEdit(QWidget *parent = nullptr);

    // Null when the text is no date.
    QDate Date() const;
    // A null date empties the field.
    void SetDate(const QDate &date);
    // True when the text is a date or the field is blank; a text that is
    // neither turns red.
    bool Validate();
    bool IsBlank() const;

    void ShowCalendar();
    // The open calendar, or nullptr.
    QCalendarWidget *Calendar() const;

Q_SIGNALS:
    // Typed, picked or set: whatever changed the text.
    void DateChanged();
    // The focus went to another control of the window.
    void Exited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void PaintInvalid(bool invalid);

    QPointer<QWidget> m_popup;
    QCalendarWidget *m_calendar = nullptr;
};
