/*
 * Builds the header a new writer starts from, before callers fill it.
 */
#include "exchange/XmlDloTypes.h"

TSXmlDloHeader TSXmlDloHeader::Initial()
{
    TSXmlDloHeader header;
    header.chsm = ChsmPlaceholder();
    header.VER = QStringLiteral("3.0");
    header.CREATE_TIME = DateTimeConv::Now();
    return header;
}
