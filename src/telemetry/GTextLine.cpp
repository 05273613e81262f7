#include "GTextLine.h"

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The subset of sscanf the pattern needs, with its semantics: a blank in the pattern skips any
// white space, a literal must match exactly, %1c takes the next byte whatever it is, %Nd and
// %Nx skip white space and read at most N characters counting the sign. The first mismatch
// ends the scan.
class Scan {
public:
    Scan(const char *p, std::size_t n) : m_p(p), m_end(p + n) {}

    bool failed() const { return m_failed; }

    void blank()
    {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }
    void literal(char c)
    {
        if (m_failed)
            return;
        if (m_p < m_end && *m_p == c)
            ++m_p;
        else
            m_failed = true;
    }
    void oneChar(char &out)
    {
        if (m_failed)
            return;
        if (m_p < m_end)
            out = *m_p++;
        else
            m_failed = true;
    }
    void decimal(int width, int &out)
    {
        if (m_failed)
            return;
        blank();
        bool negative = false;
        if (width > 0 && m_p < m_end && (*m_p == '+' || *m_p == '-')) {
            negative = *m_p++ == '-';
            --width;
        }
        int value = 0, digits = 0;
        while (width > 0 && m_p < m_end && GTextLine::isDigit(*m_p)) {
            value = value * 10 + (*m_p++ - '0');
            --width;
            ++digits;
        }
        if (digits == 0) {
            m_failed = true;
            return;
        }
        out = negative ? -value : value;
    }
    // Reads a hexadecimal value and throws it away.
    void hex(int width)
    {
        if (m_failed)
            return;
        blank();
        if (width > 0 && m_p < m_end && (*m_p == '+' || *m_p == '-')) {
            ++m_p;
            --width;
        }
        if (width >= 3 && m_end - m_p >= 3 && m_p[0] == '0' && (m_p[1] == 'x' || m_p[1] == 'X')
            && GTextLine::isHexDigit(m_p[2])) {
            m_p += 2;
            width -= 2;
        }
        int digits = 0;
        while (width > 0 && m_p < m_end && GTextLine::isHexDigit(*m_p)) {
            ++m_p;
            --width;
            ++digits;
        }
        if (digits == 0)
            m_failed = true;
    }

private:
    const char *m_p;
    const char *m_end;
    bool m_failed = false;
};

}  // namespace

GSample GTextLine::parse(const char *text, std::size_t length)
{
    GSample axes;
    if (parseFixedLayout(text, length, axes))
        return axes;
    return parseScanned(text, length);
}

GSample GTextLine::parseScanned(const char *text, std::size_t length)
{
    char signs[3] = {0, 0, 0};
    int values[3] = {0, 0, 0};
    Scan scan(text, length);
    for (int axis = 0; axis < 3 && !scan.failed(); ++axis) {
        if (axis > 0)
            scan.blank();
        scan.literal("xyz"[axis]);
        scan.blank();
        scan.oneChar(signs[axis]);
        scan.decimal(3, values[axis]);
        scan.literal('[');
        scan.hex(4);
        scan.literal(']');
    }
    GSample axes;
    axes.x = GTextLine::axisValue(signs[0], values[0]);
    axes.y = GTextLine::axisValue(signs[1], values[1]);
    axes.z = GTextLine::axisValue(signs[2], values[2]);
    return axes;
}
