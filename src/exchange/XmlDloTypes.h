#pragma once

#include "foundation/DateTimeUnit.h"

#include <QString>

// The header of an exchange file: who wrote it, for which protocol, and the
// sending it belongs to. The writer starts from Initial(); the reader starts
// from an empty record and fills what the file holds.
struct TSXmlDloHeader {
    QString chsm;
    QString FORMAT_GUID;
    QString PROTOCOL;
    QString VER;
    QString CREATE_BY;
    QString APP_BUILD;
    TDateTime CREATE_TIME = 0;
    QString TITLE;
    QString ECP;
    QString CLEAN;
    QString HOST_GUID;
    QString SEND_GUID;
    QString TARGET_HOST_GUID;
    QString PREV_SEND_GUID;
    QString FILE_NUMBER;
    QString PREV_FILE_NUMBER;
    QString NEXT_FILE_NUMBER;
    QString PACKAGE_NUMBER;

    // The checksum placeholder: 40 "#" keep the root start tag at its final
    // length until the file is sealed.
    static QString ChsmPlaceholder() { return QString(40, QLatin1Char('#')); }

    // What a new writer starts from: the placeholder, version "3.0" and the
    // moment of creation; everything else empty.
    static TSXmlDloHeader Initial();
    // Every field empty, CREATE_TIME zero.
    void Reset() { *this = TSXmlDloHeader(); }
};
