#pragma once

namespace tool {

// Base of the classes that carry one flag word (codes, operations, visitors, parsers).
// The word starts as Initial. SetFlag replaces the whole word; AddFlag, ClearFlag and
// ChangeFlag touch only the given bits.
template <class T, T Initial> class Flag {
public:
    T GetFlag() const { return flag_; }
    void SetFlag(T word) { flag_ = word; }
    // True when any of the bits is set.
    bool HasFlag(T bits) const { return (flag_ & bits) != 0; }
    void AddFlag(T bits) { flag_ |= bits; }
    void ClearFlag(T bits) { flag_ &= ~bits; }
    void ChangeFlag(T bits, bool on) { on ? AddFlag(bits) : ClearFlag(bits); }

protected:
    T flag_ = Initial;
};

} // namespace tool
