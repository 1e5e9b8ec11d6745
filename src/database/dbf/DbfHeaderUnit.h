#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// The header of a dBASE table, read and checked before the file is handed
// to the DBF library, which trusts what the header says: a header whose
// lengths do not add up would have it read past its buffers or far beyond
// the end of the file.
struct TDbfFieldInfo {
    QByteArray name; // as stored, without the zero padding
    char type = 'C';
    int width = 0;
    int decimals = 0;
    int offset = 0; // from the start of the record (byte 0 is the deleted mark)
};

class TDbfHeader {
public:
    enum class TProblem {
        None,
        Unreadable,
        TruncatedHeader,
        NotDbf,
        NoFields,
        HeaderLength,
        RecordLength,
        RecordsBeyondEnd,
    };

    quint8 Version = 0;
    qint64 RecordCount = 0;
    int HeaderLength = 0;
    int RecordLength = 0;
    qint64 FileSize = 0;
    std::vector<TDbfFieldInfo> Fields;

    // Reads and checks the header of the file at path.
    TProblem Read(const QString &path);
    // What is wrong, in words for the user.
    static QString ProblemText(TProblem problem);
};
