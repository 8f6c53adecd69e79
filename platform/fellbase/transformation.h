#pragma once

#include "platform/cairn/angle.h"
#include "platform/cairn/box.h"
#include "platform/cairn/coord.h"
#include "platform/cairn/matrix.h"
#include "tarn/base/export.h"

class VmCoord;

namespace cairn {

// A coordinate transformation applied to model data (a class of the cairn library;
// it lives here, beside the coordinates it transforms). The flag word carries the
// options that the model reads; the derived class does the arithmetic.
class TARN_API Transformation {
public:
    // Toggle the arc sense of arc centres when the transformation mirrors.
    static constexpr unsigned int FlagArcSense = 0x4;
    // Do not mark transformed points modified.
    static constexpr unsigned int FlagNoModify = 0x1000;
    // Keep the coordinates from before the first transformation in "_X", "_Y", "_Z".
    static constexpr unsigned int FlagKeepOld = 0x2000;

    Transformation() = default;
    Transformation(const Transformation&) = default;
    Transformation& operator=(const Transformation&) = default;
    virtual ~Transformation() = default;

    unsigned int GetFlags() const { return flags_; }
    void SetFlags(unsigned int flags) { flags_ = flags; }
    bool HasFlag(unsigned int flag) const { return (flags_ & flag) != 0; }
    // Decimals with which kept old coordinates are written.
    int GetDecimals() const { return decimals_; }
    void SetDecimals(int decimals) { decimals_ = decimals; }

    // Scale factors along X, Y and Z; the product of X and Y is negative for a
    // mirroring transformation.
    virtual tool::Coord GetScaling() const = 0;
    // Transforms the given axes (X and Y only together; Z when its flag is set) in place.
    virtual void Transform(VmCoord& coord) const = 0;
    // The direction that a direction has after the transformation (for text angles).
    // The default measures it on a unit step from the origin.
    virtual tool::Angle TransformAngle(const tool::Angle& angle) const;
    // Moves a box: the box around its four transformed plan corners, and its height
    // range through the height part. An empty box stays empty.
    virtual void TransformBox(tool::Box& box) const;
    // The position that Transform would take to the given one, in place; false (the
    // coordinate unchanged) when the transformation cannot be undone. Resampling an
    // image needs it.
    virtual bool InverseTransform(VmCoord& coord) const;
    // The plan part as a matrix when it is affine (the resampler then steps along
    // the rows instead of asking for every pixel); false otherwise.
    virtual bool GetAffine(tool::Matrix& matrix) const;

private:
    unsigned int flags_ = 0;
    int decimals_ = 3;
};

// An affine plan transformation with a separate height transformation:
//   x' = tx + a x + b y,  y' = ty + c x + d y,  z' = tz + s z.
class TARN_API AffineTransformation : public Transformation {
public:
    AffineTransformation() = default;
    AffineTransformation(double tx, double ty, double a, double b, double c, double d,
                         double tz = 0, double sz = 1)
        : tx_(tx), ty_(ty), a_(a), b_(b), c_(c), d_(d), tz_(tz), sz_(sz) {}
    // Similarity (four-parameter Helmert) transformation: rotation from X towards Y by
    // the angle, uniform scale, then shift.
    static AffineTransformation Helmert(double tx, double ty, double scale,
                                        const tool::Angle& rotation);
    // Mirror in the X axis (y' = -y).
    static AffineTransformation MirrorY() { return {0, 0, 1, 0, 0, -1}; }

    tool::Coord GetScaling() const override;
    void Transform(VmCoord& coord) const override;
    bool InverseTransform(VmCoord& coord) const override;
    bool GetAffine(tool::Matrix& matrix) const override;

private:
    double tx_ = 0, ty_ = 0;
    double a_ = 1, b_ = 0, c_ = 0, d_ = 1;
    double tz_ = 0, sz_ = 1;
};

} // namespace cairn
