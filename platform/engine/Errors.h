#pragma once
// The errors the engine and the game raise. Their messages are fixed texts that tests compare.
#include <stdexcept>
#include <string>

namespace Platform {

class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An argument outside its allowed range; ParamName() is the argument's name ("CarParameter", "percent").
class ArgumentOutOfRangeException : public EngineError {
public:
    explicit ArgumentOutOfRangeException(std::string paramName, const std::string& message = {})
        : EngineError(message.empty() ? "Specified argument was out of the range of valid values. (Parameter '" +
                                            paramName + "')"
                                      : message),
          paramName_(std::move(paramName)) {}
    const std::string& ParamName() const { return paramName_; }

private:
    std::string paramName_;
};

// A required argument is missing (null or destroyed); ParamName() is the argument's name.
class ArgumentNullException : public EngineError {
public:
    explicit ArgumentNullException(std::string paramName, const std::string& message = {})
        : EngineError(message.empty() ? "Value cannot be null. (Parameter '" + paramName + "')" : message),
          paramName_(std::move(paramName)) {}
    const std::string& ParamName() const { return paramName_; }

private:
    std::string paramName_;
};

// A required object is missing; the message is usually the missing type's name.
class NullReferenceException : public EngineError {
public:
    using EngineError::EngineError;
};

class InvalidOperationException : public EngineError {
public:
    using EngineError::EngineError;
};

class KeyNotFoundException : public EngineError {
public:
    using EngineError::EngineError;
};

// Bad data in a file: the message names the file, the object path, the component and the field.
class DataError : public EngineError {
public:
    using EngineError::EngineError;
};

}  // namespace Platform
