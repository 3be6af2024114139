#pragma once

namespace tarvel2d {

// Dispose once through the virtual hook Dispose(bool).
//
// A base destructor cannot reach a derived override, so every class that overrides Dispose(bool)
// calls DisposeOnDestruction() from its own destructor: the most derived one to run does the
// work (with false) for objects never disposed, the others find it done. An override hides the
// public Dispose(); such classes add `using DisposableBase::Dispose;`.
class DisposableBase {
public:
    DisposableBase() = default;
    DisposableBase(const DisposableBase&) = delete;
    DisposableBase& operator=(const DisposableBase&) = delete;
    virtual ~DisposableBase() { DisposeOnDestruction(); }

    void Dispose() {
        if (disposed_)
            return;
        disposed_ = true;
        Dispose(true);
    }

    bool IsDisposed() const { return disposed_; }

protected:
    virtual void Dispose(bool /*disposing*/) {}

    void DisposeOnDestruction() {
        if (disposed_)
            return;
        disposed_ = true;
        Dispose(false);
    }

private:
    bool disposed_ = false;
};

} // namespace tarvel2d
