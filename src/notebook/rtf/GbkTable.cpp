/*
 * Builds a reverse map from UTF-16 code units to GBK codes by asking the platform's GBK decoder
 * what every two-byte code decodes to. The map is built on the first call to encode and kept for
 * the life of the program.
 */
#include "GbkTable.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <vector>

namespace {

std::vector<quint16> buildTable()
{
    // One slot per possible code unit, so encode can index with any char16_t without a range
    // check; 0 marks "no GBK form".
    std::vector<quint16> table(0x10000, 0);
    for (char16_t c = 0; c < 0x80; ++c)
        table[c] = c;
    QByteArray codes;
    std::vector<quint16> order;
    // Lead bytes 0x81..0xFE and trail bytes 0x40..0xFE without 0x7F give 126*190 = 23940 candidate
    // codes, stored in the order listed.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            codes.append(char(lead));
            codes.append(char(trail));
            order.push_back(quint16(lead << 8 | trail));
        }
    }
    QStringDecoder gbk("GBK", QStringConverter::Flag::Stateless);
    QString text = gbk.decode(codes);
    // When each pair decodes to exactly one character, the text's positions line up with order;
    // otherwise every pair is decoded on its own.
    const bool oneEach = text.size() == qsizetype(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        char16_t u;
        if (oneEach) {
            u = text.at(qsizetype(i)).unicode();
        } else {
            const QString one = gbk.decode(QByteArrayView(codes).sliced(qsizetype(i) * 2, 2));
            if (one.size() != 1)
                continue;
            u = one.at(0).unicode();
        }
        // Results that are not a single real character outside ASCII are skipped, so ASCII keeps
        // its one-byte form.
        if (u == QChar::ReplacementCharacter || QChar::isSurrogate(u) || u < 0x80)
            continue;
        // When several codes decode to the same character, the first in order wins.
        if (table[u] == 0)
            table[u] = order[i];
    }
    table[0x20AC] = 0x80; // Windows code page 936 writes the euro sign as one byte
    return table;
}

} // namespace

quint16 GbkTable::encode(char16_t c)
{
    // A function-local static is built once, on the first call, and C++ makes that first build
    // thread-safe.
    static const std::vector<quint16> table = buildTable();
    return table[c];
}
