#pragma once
// Hands trapped errors to the caller's message callback, in the two forms the operations use.
#include <exception>
#include <functional>
#include <string>

namespace vaultsmith {

class ErrorReporter {
public:
    using Handler = std::function<void(const std::string&)>;

    void SetHandler(Handler handler) { handler_ = std::move(handler); }
    bool Show() const { return show_; }
    void SetShow(bool show) { show_ = show; }

    // Schema operations: the description alone.
    void Description(const std::exception& e) const;
    // Security and encryption operations: number, description and the procedure's name.
    void InProcedure(const char* procedure, const std::exception& e) const;
    void InProcedure(const char* procedure, int number, const std::string& description) const;

private:
    void Emit(const std::string& text) const;

    Handler handler_;
    bool show_ = false;
};

} // namespace vaultsmith
