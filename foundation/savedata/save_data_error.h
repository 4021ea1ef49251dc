#pragma once
// Errors of the save-data engine. Everything the engine raises derives from
// SaveDataError. Parse errors carry the text form's own error
// (engine::FormatError and its kinds) as a nested exception.

#include <stdexcept>
#include <string>

namespace ProjectHalcyra {

class SaveDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A key added twice to one parameter set; the first value stays.
class SaveDataDuplicateKeyError : public SaveDataError {
public:
    using SaveDataError::SaveDataError;
};

// A typed getter on a value that is not text (a document built in memory).
class SaveDataValueKindError : public SaveDataError {
public:
    using SaveDataError::SaveDataError;
};

// Stored text that does not parse as the kind asked for. The nested
// exception is the engine::FormatError that says why.
class SaveDataParseError : public SaveDataError {
public:
    using SaveDataError::SaveDataError;
};

// A document that cannot be written: a missing value, a name that is not an
// XML name, a value that XML cannot hold. Raised before the file is touched.
class SaveDataWriteError : public SaveDataError {
public:
    using SaveDataError::SaveDataError;
};

// A file name that is not a single name in its folder, or a missing folder
// for writing.
class SaveDataPathError : public SaveDataError {
public:
    using SaveDataError::SaveDataError;
};

// A file that is not a well-formed save-data document.
class SaveDataReadError : public SaveDataError {
public:
    using SaveDataError::SaveDataError;
};

// The file system refused; the nested exception is the engine::IoError.
class SaveDataIoError : public SaveDataError {
public:
    using SaveDataError::SaveDataError;
};

}  // namespace ProjectHalcyra
