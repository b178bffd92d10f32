#include "report/run_deflate.h"
#include "report/page_rows.h"
#include <QtEndian>
#include <array>
#include <cstring>
#include <libdeflate.h>

namespace report {
namespace {

struct Code {
    quint32 bits = 0; // as they go into the stream: the first bit lowest
    int count = 0;
};

// Huffman codes are sent from their highest bit down; the stream is filled from its lowest bit up.
quint32 reversed(quint32 code, int count) {
    quint32 r = 0;
    for (int i = 0; i < count; ++i, code >>= 1)
        r = (r << 1) | (code & 1);
    return r;
}

// Deflate's fixed code of a literal/length symbol.
Code fixedCode(int symbol) {
    if (symbol < 144)
        return {reversed(quint32(0x30 + symbol), 8), 8};
    if (symbol < 256)
        return {reversed(quint32(0x190 + symbol - 144), 9), 9};
    if (symbol < 280)
        return {reversed(quint32(symbol - 256), 7), 7};
    return {reversed(quint32(0xC0 + symbol - 280), 8), 8};
}

struct Tables {
    std::array<Code, 256> literals;
    std::array<Code, 259> matches; // by length, 3 to 258: length symbol, extra bits, distance one

    Tables() {
        for (int b = 0; b < 256; ++b)
            literals[size_t(b)] = fixedCode(b);
        static constexpr int base[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static constexpr int extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        for (int length = 3; length <= 258; ++length) {
            int k = 28;
            while (base[k] > length)
                --k;
            const Code symbol = fixedCode(257 + k);
            // The distance's code, 0 for one byte back, is five zero bits after the extra bits.
            matches[size_t(length)] = {symbol.bits | (quint32(length - base[k]) << symbol.count),
                                       symbol.count + extra[k] + 5};
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

} // namespace

RunDeflate::RunDeflate(qsizetype total)
    // A literal takes at most nine bits; the headers, the end code and the checksum a few bytes.
    : out_(new uchar[size_t(total + total / 8 + 64)]), capacity_(total + total / 8 + 64) {
    out_[0] = 0x78; // deflate with a 32 KB window
    out_[1] = 0x01; // the fastest kind; with 0x78, a multiple of 31 as zlib asks
    used_ = 2;
    put(0b011, 3); // the last block, fixed codes
}

void RunDeflate::put(quint32 bits, int count) {
    bits_ |= quint64(bits) << count_;
    count_ += count;
    if (count_ >= 32) {
        qToLittleEndian(quint32(bits_), out_.get() + used_);
        used_ += 4;
        bits_ >>= 32;
        count_ -= 32;
    }
}

// The bits are kept in locals here rather than in the members: this loop runs once for each byte of
// a page that is not part of a run, several hundred thousand times a page.
void RunDeflate::add(const uchar* data, qsizetype size) {
    Q_ASSERT(used_ + size + size / 8 + 16 <= capacity_);
    adler_ = quint32(libdeflate_adler32(adler_, data, size_t(size)));
    const Tables& t = tables();
    quint64 bits = bits_;
    int count = count_;
    uchar* out = out_.get() + used_;
    const auto put = [&](const Code& c) {
        bits |= quint64(c.bits) << count;
        count += c.count;
        if (count >= 32) {
            qToLittleEndian(quint32(bits), out);
            out += 4;
            bits >>= 32;
            count -= 32;
        }
    };
    qsizetype i = 0;
    while (i < size) {
        const uchar byte = data[i];
        put(t.literals[byte]);
        if (i + 1 == size || data[i + 1] != byte) {
            ++i;
            continue;
        }
        // The rest of the run in matches of 3 to 258, leaving no piece shorter than 3 but at the end.
        const qsizetype end = i + pagerows::runOf(data + i, size - i);
        qsizetype rest = end - i - 1;
        while (rest >= 3) {
            const qsizetype length = rest <= 258 ? rest : (rest - 258 < 3 ? rest - 3 : 258);
            put(t.matches[size_t(length)]);
            rest -= length;
        }
        for (; rest > 0; --rest)
            put(t.literals[byte]);
        i = end;
    }
    bits_ = bits;
    count_ = count;
    used_ = out - out_.get();
}

const uchar* RunDeflate::finish(qsizetype& size) {
    put(0, 7); // the end of the block
    while (count_ > 0) {
        out_[used_++] = uchar(bits_);
        bits_ >>= 8;
        count_ = qMax(0, count_ - 8);
    }
    qToBigEndian(adler_, out_.get() + used_);
    used_ += 4;
    size = used_;
    return out_.get();
}

} // namespace report
