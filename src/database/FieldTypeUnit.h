/*
 * Names the kinds of value a field or parameter can carry.
 */
#pragma once

enum class TFieldType {
    Unknown,
    String,
    Integer,
    LargeInt,
    Float,
    Date,
    Time,
    DateTime,
    Boolean,
    Blob,
    Memo,
};
