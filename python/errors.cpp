/*
 * Turns the library's Exception into Python exceptions that carry its key and detail, and the byte
 * offset or line number found in the detail text. BindErrors creates the types, keeps them in
 * static pointers and registers a translator; when a bound function throws, the translator calls
 * Raise, which picks the type by key through TypeFor. BindErrors must therefore run before an
 * error can be translated.
 */
#include <Python.h>

#include <optional>
#include <regex>
#include <string>

#include "platform/fellbase/exception.h"
#include "python/bindings.h"
#include "tarn/base/constants.h"

namespace tarn::python {

namespace {

// Owned by the module object for the life of the interpreter.
PyObject* errorType = nullptr;
PyObject* formatErrorType = nullptr;
PyObject* openErrorType = nullptr;
PyObject* writeErrorType = nullptr;

// The number after a marker in an error's detail ("at byte offset 118", "line 4").
std::optional<long long> NumberAfter(const std::string& detail, const std::regex& marker) {
    // Returns the first match only, taken from group 1, so each marker needs exactly its digits in
    // that group.
    std::smatch match;
    if (!std::regex_search(detail, match, marker))
        return std::nullopt;
    return std::stoll(match[1].str());
}

// A key without a type of its own falls back to tarn.Error, the base of the other three.
PyObject* TypeFor(const std::string& key) {
    if (key == tarn::key::FileFormat)
        return formatErrorType;
    if (key == tarn::key::FileOpen)
        return openErrorType;
    if (key == tarn::key::FileWrite)
        return writeErrorType;
    return errorType;
}

void Raise(const Exception& e) {
    static const std::regex offsetMarker("at byte (?:offset )?([0-9]+)");
    static const std::regex lineMarker("(?:^|[^a-z])line ([0-9]+)");
    PyObject* type = TypeFor(e.Key());
    py::object error =
        py::reinterpret_steal<py::object>(PyObject_CallFunction(type, "s", e.what()));
    if (!error) // the constructor itself failed: its error stands
        return;
    // The attributes are set on an instance, so the exception is built first and handed over
    // whole; PyErr_SetObject takes its own reference.
    error.attr("key") = e.Key();
    error.attr("detail") = e.Detail();
    const std::optional<long long> offset = NumberAfter(e.Detail(), offsetMarker);
    const std::optional<long long> line = NumberAfter(e.Detail(), lineMarker);
    error.attr("offset") = offset ? py::object(py::int_(*offset)) : py::object(py::none());
    error.attr("line") = line ? py::object(py::int_(*line)) : py::object(py::none());
    PyErr_SetObject(type, error.ptr());
}

PyObject* NewType(py::module_& m, const char* name, const char* doc, PyObject* bases) {
    const std::string qualified = std::string("tarn.") + name;
    PyObject* type = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, bases, nullptr);
    if (!type)
        throw py::error_already_set();
    // add_object takes a reference of its own; the one returned by the creation stays with the
    // static pointer.
    m.add_object(name, py::handle(type));
    return type;
}

} // namespace

void BindErrors(py::module_& m) {
    errorType = NewType(m, "Error",
                        "An error of the library.\n\n"
                        "Attributes: key (the resource key, such as 'VA_ERROR_FILE_FORMAT'),\n"
                        "detail (what and where), offset (the byte offset in a binary file, or\n"
                        "None), line (the line of a text file, or None).",
                        PyExc_Exception);
    // With two bases, a FormatError is caught by "except tarn.Error" and by "except ValueError"
    // alike.
    py::tuple formatBases = py::make_tuple(py::handle(errorType), py::handle(PyExc_ValueError));
    formatErrorType = NewType(m, "FormatError",
                              "A file that is not what it claims to be: truncated, corrupted or\n"
                              "foreign. offset or line says where reading stopped.",
                              formatBases.ptr());
    py::tuple osBases = py::make_tuple(py::handle(errorType), py::handle(PyExc_OSError));
    openErrorType = NewType(m, "OpenError", "A file that cannot be opened or read.", osBases.ptr());
    writeErrorType =
        NewType(m, "WriteError", "A file that cannot be written; the previous file is kept.",
                osBases.ptr());
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p)
                std::rethrow_exception(p);
        } catch (const Exception& e) {
            Raise(e);
        }
    });
}

} // namespace tarn::python
