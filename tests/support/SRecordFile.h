// S-record text for tests and benchmarks, written independently of the
// program's reader: records with their count and checksum, and whole images.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <cstdint>

// One record with its line end: `type` '0' to '9', the address in
// `addressBytes` bytes, most significant first.
inline QByteArray SRecordLine(char type, uint32_t address, const QByteArray &data, int addressBytes = 2)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(addressBytes + data.size() + 1));
    for (int n = addressBytes - 1; n >= 0; --n)
        bytes.append(static_cast<char>((address >> (8 * n)) & 0xFF));
    bytes.append(data);
    unsigned sum = 0;
    for (const char c : bytes)
        sum += static_cast<uint8_t>(c);
    bytes.append(static_cast<char>(~sum & 0xFF));
    return QByteArray("S") + type + bytes.toHex().toUpper() + "\r\n";
}

inline QByteArray S1(uint32_t address, const QByteArray &data) { return SRecordLine('1', address, data); }
inline QByteArray S9() { return SRecordLine('9', 0, {}); }

// The program area's bytes, 0x3100 to 0xFFFF, from a seed.
inline QByteArray RandomProgramArea(quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray area(0x10000 - 0x3100, Qt::Uninitialized);
    for (char &c : area)
        c = static_cast<char>(random.bounded(256));
    return area;
}

// An image file holding `area` from 0x3100 in records of 32 bytes, with a
// header record, a record below the program area and the end record.
inline bool WriteImageFile(const QString &path, const QByteArray &area)
{
    QByteArray text = SRecordLine('0', 0, "pelta");
    text += S1(0x1000, QByteArray(16, '\x5A'));
    for (qsizetype at = 0; at < area.size(); at += 32)
        text += S1(static_cast<uint32_t>(0x3100 + at), area.mid(at, 32));
    text += S9();
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}
