/*
 * Keeps a measured point together with a chain of observations that it owns, and carries both
 * through copying and through the record format. The chain always ends in a sentinel, which has to
 * exist before anything is added. Add, Remove and Clear change chain and count together, and the
 * other methods rely on the two agreeing. Write and Read mirror each other field by field, with an
 * element end instead of a stored number of observations.
 */
#include "tarn/stations/reference.h"

#include <string>

#include "platform/fellbase/control.h"
#include "platform/fellbase/exception.h"
#include "tarn/model/pointlist.h"

RmReference::RmReference() : RmListPoint(TypeReference) {
    InitObs();
}

RmReference::RmReference(const RmReference& other)
    : RmListPoint(other), VmList(other), VtLink<RmReference>(other), value_(other.value_),
      work_(other.work_), workObs_(other.workObs_), errors_(other.errors_),
      firstMask_(other.firstMask_), secondMask_(other.secondMask_) {
    InitObs();
    CopyObs(other);
}

RmReference& RmReference::operator=(const RmReference& other) {
    // Without this test a self-assignment would delete the observations in Clear before CopyObs
    // could copy them.
    if (this == &other)
        return *this;
    RmListPoint::operator=(other);
    value_ = other.value_;
    work_ = other.work_;
    workObs_ = other.workObs_;
    errors_ = other.errors_;
    firstMask_ = other.firstMask_;
    secondMask_ = other.secondMask_;
    Clear();
    CopyObs(other);
    return *this;
}

RmReference::~RmReference() {
    ClearAttributes();
}

void RmReference::InitObs() {
    auto* sentinel = new RmObs();
    sentinel->SetFlags(VmItem::FlagCentre);
    sentinel->owner_ = this;
    obs_.InitChain(sentinel);
}

void RmReference::CopyObs(const RmReference& other) {
    // The copies start without owner or links; Add supplies both, and appending keeps the order of
    // the other chain.
    for (const RmObs* o = other.First(); o != other.End(); o = o->GetNext())
        Add(new RmObs(*o));
}

RmObs* RmReference::Add(RmObs* obs) {
    obs_.Link(obs, obs_.End());
    obs->owner_ = this;
    ++count_;
    return obs;
}

RmObs* RmReference::Remove(RmObs* obs, bool destroy) {
    // Tested before Last is asked, so that a null argument on an empty chain throws instead of
    // reaching for the sentinel.
    if (count_ == 0)
        throw Exception(tarn::key::EmptyList);
    if (!obs)
        obs = Last();
    obs_.Unlink(obs);
    obs->owner_ = nullptr;
    --count_;
    if (destroy) {
        delete obs;
        return nullptr;
    }
    return obs;
}

void RmReference::Clear() {
    obs_.EraseChain();
    count_ = 0;
}

unsigned int RmReference::ItemSize(VmFileVersion version) const {
    // Versions up to 18 share one data layout. An observation's size depends on the version alone,
    // so workObs_ can answer for all of them: in version 18, three observations add 3 * 38 = 114
    // bytes.
    const VmFileVersion data = version <= VmVersion18 ? VmVersion18 : version;
    return HeadSize(version) + SizeData(data, MaskAllFields) + count_ * workObs_.ItemSize(version) +
           VmInput::ElementEndSize(version);
}

void RmReference::Write(VmOutput& out, VmControl*) const {
    const VmFileVersion version = out.Version();
    const unsigned int size = version <= VmVersion18 ? ItemSize(VmVersion18) : 0;
    RmPointHead(GetType(), GetFlags(), *this).Write(out, size);
    out.WriteDouble(value_);
    out.WriteUInt16(firstMask_);
    out.WriteUInt16(secondMask_);
    WriteData(out, MaskAllFields);
    for (const RmObs* o = First(); o != End(); o = o->GetNext())
        o->Write(out);
    out.WriteElementEnd();
}

void RmReference::Read(VmInput& in, VmControl*) {
    const std::streamoff start = in.tellg();
    RmPointHead head;
    head.Read(in);
    if (head.type != TypeReference)
        throw Exception(tarn::key::FileFormat, "record type " + std::to_string(head.type) +
                                                   " where a reference (52) was expected at "
                                                   "byte offset " +
                                                   std::to_string(start));
    const double value = in.ReadDouble();
    const unsigned int firstMask = in.ReadUInt16();
    const unsigned int secondMask = in.ReadUInt16();
    // Read into a fresh reference and take it over when the record was whole.
    RmReference fresh;
    fresh.ReadData(in);
    // A zero byte starts the element end. A stream that has run out does not show one, so the end
    // is tested inside the loop.
    while (in.peek() != 0) {
        if (in.AtEnd())
            in.Fail("end of the stream inside the observations of a reference");
        // Added before it is read, so that fresh already owns the observation if Read throws.
        fresh.Add(new RmObs())->Read(in);
    }
    in.SkipElementEnd();

    SetType(head.type);
    SetFlags(head.itemFlags);
    VmCoord::Set(head.x, head.y, head.z);
    SetCoordFlags(head.coordFlags);
    value_ = value;
    firstMask_ = static_cast<std::uint16_t>(firstMask);
    secondMask_ = static_cast<std::uint16_t>(secondMask);
    SetAttributes(fresh);
    // The draw data of the record belongs to the point as well.
    ClearDrawData();
    if (fresh.GetDrawData())
        UseDrawData(fresh.GetDrawData());
    Clear();
    // Remove without destroy clears the owner and Add sets the new one, so the observations move
    // over uncopied and in order.
    while (fresh.count_ > 0)
        Add(fresh.Remove(fresh.First(), false));
    ConvertColorToRgb(this);
}
