/*
 * Finds the user id that owns one TCP connection by reading the kernel's text tables of sockets.
 * socketOwnerInTable skips the header line, splits each row on spaces, and turns the local and
 * remote columns into endpoints with parseEndpoint and hexNumber. It then compares them with the
 * wanted pair through same, which maps both sides to 16-byte IPv6 form so that an IPv4 endpoint
 * also matches its mapped form. The first row that matches decides the answer: its uid, or nothing
 * when its inode is 0. socketOwner tries the IPv4 table and falls back to the IPv6 one.
 */
#include "services/SocketOwner.h"

#include <QFile>
#include <QtEndian>

#include <array>
#include <cstring>
#include <limits>

namespace pennoxa {

namespace {

using Address = std::array<quint8, 16>;

// Every address as IPv6, IPv4 ones mapped, so both tables compare alike.
Address toIpv6(const QHostAddress& address)
{
    Address bytes {};
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    if (isIpv4) {
        bytes[10] = 0xFF;
        bytes[11] = 0xFF;
        bytes[12] = quint8(ipv4 >> 24);
        bytes[13] = quint8(ipv4 >> 16);
        bytes[14] = quint8(ipv4 >> 8);
        bytes[15] = quint8(ipv4);
        return bytes;
    }
    const Q_IPV6ADDR ipv6 = address.toIPv6Address();
    std::memcpy(bytes.data(), ipv6.c, bytes.size());
    return bytes;
}

std::optional<quint32> hexNumber(QByteArrayView text)
{
    // At most eight digits, so the value always fits 32 bits; an empty field is refused rather
    // than read as 0.
    if (text.isEmpty() || text.size() > 8) {
        return std::nullopt;
    }
    quint32 value = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return std::nullopt;
        }
        // Each digit shifts the value one nibble left, so "B0EB" gives 0xB0EB = 45291.
        value = value << 4 | quint32(digit);
    }
    return value;
}

// "0100007F:B0EB" or 32 hex digits and a port. The kernel prints each 32-bit word of the address
// as the number its bytes make in this machine's order, so copying the number back restores them.
std::optional<TcpEndpoint> parseEndpoint(QByteArrayView field)
{
    const qsizetype colon = field.indexOf(':');
    // A colon after 8 digits marks an IPv4 address and one after 32 marks an IPv6 address; any
    // other position rejects the field.
    if (colon != 8 && colon != 32) {
        return std::nullopt;
    }
    const auto port = hexNumber(field.sliced(colon + 1));
    // The port runs from after the colon to the end and must fit 16 bits.
    if (!port || *port > 0xFFFF) {
        return std::nullopt;
    }
    Address bytes {};
    // colon / 8 gives one word for IPv4 and four for IPv6. On a little-endian machine "0100007F"
    // reads as 0x0100007F, and its bytes in memory are 7F 00 00 01.
    for (qsizetype word = 0; word < colon / 8; ++word) {
        const auto value = hexNumber(field.sliced(word * 8, 8));
        if (!value) {
            return std::nullopt;
        }
        std::memcpy(bytes.data() + word * 4, &*value, 4);
    }
    TcpEndpoint endpoint;
    endpoint.port = quint16(*port);
    if (colon == 8) {
        // The bytes are in network order, so reading them big-endian gives the number QHostAddress
        // expects: 7F 00 00 01 becomes 0x7F000001, which is 127.0.0.1.
        endpoint.address = QHostAddress(qFromBigEndian<quint32>(bytes.data()));
    } else {
        endpoint.address = QHostAddress(bytes.data());
    }
    return endpoint;
}

bool same(const TcpEndpoint& a, const TcpEndpoint& b)
{
    // Both addresses go through toIpv6, so an IPv4 address and its IPv6-mapped form compare equal.
    return a.port == b.port && toIpv6(a.address) == toIpv6(b.address);
}

std::optional<qulonglong> decimal(QByteArrayView text)
{
    bool ok = false;
    // Base-10 parse; text that is empty or holds any non-digit sets ok to false and yields
    // nothing.
    const qulonglong value = QByteArray(text.data(), text.size()).toULongLong(&ok);
    return ok ? std::optional<qulonglong>(value) : std::nullopt;
}

std::optional<uint> ownerInFile(const QString& path, const TcpEndpoint& local, const TcpEndpoint& remote)
{
    QFile file(path);
    // A table that cannot be opened counts as holding no match, so socketOwner goes on to the next
    // table.
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return socketOwnerInTable(file.readAll(), local, remote);
}

} // namespace

std::optional<uint> socketOwnerInTable(
    QByteArrayView table, const TcpEndpoint& local, const TcpEndpoint& remote)
{
    // Columns: slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode.
    constexpr int uidColumn = 7;
    constexpr int inodeColumn = 9;
    const qsizetype headerEnd = table.indexOf('\n');
    // With no newline the whole text is the header, the loop never runs, and the result is
    // nothing.
    qsizetype start = headerEnd < 0 ? table.size() : headerEnd + 1;
    while (start < table.size()) {
        qsizetype end = table.indexOf('\n', start);
        if (end < 0) {
            end = table.size();
        }
        const QByteArrayView line = table.sliced(start, end - start);
        // The last line may lack a newline; its end is then the table size, and start moves past
        // the end, which ends the loop.
        start = end + 1;

        std::array<QByteArrayView, inodeColumn + 1> columns;
        int count = 0;
        // Runs of spaces separate columns. Splitting stops after the tenth column, so any trailing
        // columns are never looked at.
        for (qsizetype i = 0; i < line.size() && count < int(columns.size());) {
            while (i < line.size() && line[i] == ' ') {
                ++i;
            }
            const qsizetype from = i;
            while (i < line.size() && line[i] != ' ') {
                ++i;
            }
            if (i > from) {
                columns[size_t(count++)] = line.sliced(from, i - from);
            }
        }
        // Rows with fewer than ten columns, such as blank lines, are skipped.
        if (count < int(columns.size())) {
            continue;
        }
        const auto own = parseEndpoint(columns[1]);
        const auto far = parseEndpoint(columns[2]);
        // A row whose endpoints cannot be parsed is passed over instead of ending the search.
        if (!own || !far || !same(*own, local) || !same(*far, remote)) {
            continue;
        }
        // A closing socket is listed with uid 0 and inode 0: its owner is no longer known.
        const auto inode = decimal(columns[inodeColumn]);
        // The first row that matches ends the search even when its inode is 0; later rows are not
        // looked at.
        if (!inode || *inode == 0) {
            return std::nullopt;
        }
        const auto uid = decimal(columns[uidColumn]);
        // A uid too large for uint yields nothing rather than being cut down.
        if (!uid || *uid > std::numeric_limits<uint>::max()) {
            return std::nullopt;
        }
        return uint(*uid);
    }
    return std::nullopt;
}

std::optional<uint> socketOwner(const TcpEndpoint& local, const TcpEndpoint& remote)
{
    // The IPv6 table is read only when the IPv4 one gives nothing, whether because it has no
    // match, has only a closing socket, or cannot be opened.
    if (const auto owner = ownerInFile(QStringLiteral("/proc/net/tcp"), local, remote)) {
        return owner;
    }
    return ownerInFile(QStringLiteral("/proc/net/tcp6"), local, remote);
}

} // namespace pennoxa
