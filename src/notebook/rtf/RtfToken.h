#pragma once

#include <QByteArrayView>

// One lexical unit of an RTF byte stream.
struct RtfToken
{
    enum class Type : unsigned char {
        End,           // no more input
        GroupStart,    // {
        GroupEnd,      // }
        ControlWord,   // \word or \wordN
        ControlSymbol, // \ followed by one non-letter; a backslash before a line end reads as '\n'
        HexByte,       // \'hh
        Text,          // a run of plain bytes (line ends and NUL bytes are never part of a run)
        Binary         // the N raw bytes that follow \binN
    };

    Type type = Type::End;
    bool hasParam = false;
    char symbol = 0;
    unsigned char byte = 0;
    int param = 0;
    QByteArrayView word; // ControlWord name
    QByteArrayView data; // Text and Binary bytes, pointing into the input
};
