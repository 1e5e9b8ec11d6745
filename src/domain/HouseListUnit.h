#pragma once

#include <QString>
#include <QStringList>

// A list of houses as a registrar types it for one street or settlement: one
// entry a line, a house ("12"), a house with its index ("12 в"), a range
// ("15-29", at most 200 houses) or 0 for the whole street. The address
// dialog's house-list editor and the import of a sector's addresses read
// lists through here, so that both accept exactly the same entries.
struct THouseList {
    // The accepted entries in canonical form ("12", "12 В", "15-29"), each
    // once, in the order typed; {"0"} when the whole street was asked for.
    QStringList Entries;
    // The lines refused, as typed (blanks collapsed, upper case).
    QStringList Rejected;
    // Different values typed, and how many of them were refused, as the
    // dialog counts them (with house 0 every other line counts as refused).
    int Count = 0;
    int RejectedCount = 0;

    bool WholeStreet() const { return Entries.size() == 1 && Entries.first() == QLatin1String("0"); }
    // What the dialog tells after reading the list: house 0 made the rest
    // unnecessary, or nothing was accepted; empty otherwise.
    QString Message() const;

    // Reads the lines; empty lines are skipped.
    static THouseList Parse(const QStringList &lines);
};
