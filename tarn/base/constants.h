#pragma once

// The vocabulary shared by the records, the files and the operations: element and
// file type codes, field indexes and masks, axis masks and the resource keys of
// errors. Each value is defined here once; classes that name one of them for their
// own use refer to it.

namespace tarn {

using Options = unsigned int; // every option and mask word of an operation

// Element type codes: the first field of every record.
namespace element {
inline constexpr int DrawData = 1;
inline constexpr int Attrib = 11;
inline constexpr int ListPoint = 21; // point of a point list
inline constexpr int LinePoint = 22; // point of a line
inline constexpr int PointList = 25;
inline constexpr int TextList = 26;
inline constexpr int MarkList = 27;
inline constexpr int Line = 31;
inline constexpr int LineList = 35;
inline constexpr int Observation = 51;
inline constexpr int Reference = 52;
inline constexpr int Station = 53;
inline constexpr int StationList = 55;
inline constexpr int Raster = 65;
inline constexpr int SectionPoint = 81;
inline constexpr int SectionList = 85;
inline constexpr int ProfilePoint = 91;
inline constexpr int Profile = 92;
inline constexpr int Cross = 93;
inline constexpr int CrossList = 95;
} // namespace element

// File type codes: the type word of a file header.
namespace filetype {
inline constexpr int Vector = 49; // map file
inline constexpr int Observation = 59;
inline constexpr int Raster = 69;
inline constexpr int Model = 79; // terrain model; its stations are numbered apart
inline constexpr int Section = 89;
inline constexpr int Cross = 98;
inline constexpr int Profile = 99;
inline constexpr int Square = 109;
inline constexpr int Bore = 119;
inline constexpr int Road = 129;
} // namespace filetype

// Indexes of the fields T1 to T6 of a data record.
namespace field {
inline constexpr int T1 = 0; // profile name (surface code), drawing by T1
inline constexpr int T2 = 1; // line number
inline constexpr int T3 = 2; // feature code
inline constexpr int T4 = 3; // point number
inline constexpr int T5 = 4; // further codes
inline constexpr int T6 = 5; // arc and area codes
inline constexpr int Count = 6;
} // namespace field

// Field masks: one bit per field, T1 the lowest.
namespace fieldmask {
inline constexpr Options T1 = 0x1;
inline constexpr Options T2 = 0x2;
inline constexpr Options T3 = 0x4;
inline constexpr Options T4 = 0x8;
inline constexpr Options T5 = 0x10;
inline constexpr Options T6 = 0x20;
inline constexpr Options All = 0x3f;
inline constexpr Options Of(int index) {
    return Options{1} << index;
}
} // namespace fieldmask

// Axis masks of the geometry operations.
namespace axis {
inline constexpr Options X = 0x1;
inline constexpr Options Y = 0x2;
inline constexpr Options Z = 0x4;
inline constexpr Options Plan = X | Y;
inline constexpr Options Space = X | Y | Z;
} // namespace axis

// Resource keys of the errors a host must see (Exception::Key).
namespace key {
inline constexpr const char* Error = "VA_ERROR";
inline constexpr const char* Cancel = "VA_ERROR_CANCEL";
inline constexpr const char* EmptyList = "VA_ERROR_EMPTY_LIST";
inline constexpr const char* FileFormat = "VA_ERROR_FILE_FORMAT";
inline constexpr const char* FileLocked = "VA_ERROR_FILE_LOCKED";
inline constexpr const char* FileOpen = "VA_ERROR_FILE_OPEN";
inline constexpr const char* FileWrite = "VA_ERROR_FILE_WRITE";
inline constexpr const char* BadSort = "VA_ERROR_SORT";
} // namespace key

// Arc codes: the integer value of field T6 of a line point or a line record.
namespace arccode {
inline constexpr int Close = 51;       // last point: close the line
inline constexpr int Rectangle = 52;   // last point: add the fourth corner, then close
inline constexpr int Tangent = 62;     // the piece to the next point is a tangent arc
inline constexpr int ThreePoint = 63;  // the next point is a middle point; a line: one arc
inline constexpr int Middle = 64;      // middle point of an arc through its neighbours
inline constexpr int Alternating = 65; // every second point is a middle point
inline constexpr int ChainStart = 66;  // a chain of arcs starts here
inline constexpr int ChainEnd = 67;    // the chain of arcs ends here
} // namespace arccode

} // namespace tarn
