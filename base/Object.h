#pragma once
/// \file
/// The root of classes that can be asked for their class name and their ancestors' names, as the
/// error reporting tests exception classes by name.
#include "platform/Export.h"

/// A class's entry in the chain of class names.
struct TClassInfo {
    const char* Name;         ///< The class name, a static text.
    const TClassInfo* Parent; ///< nullptr for the root
};

/// The root of the library's classes: an object can tell its class name and its ancestors' names
/// (VX_CLASS), which is how the error reporting tells exception classes apart.
class VXLUMO_API TObject {
public:
    virtual ~TObject();
    /// The class's own entry; each class that uses VX_CLASS has its own, linked to its parent's.
    static const TClassInfo& StaticClass();
    /// The entry of the object's actual class.
    virtual const TClassInfo& ClassType() const;
    /// The object's actual class name, e.g. "KSExpBuf"; a static text.
    const char* ClassName() const { return ClassType().Name; }
    /// True when this object's class, or one of its ancestors, is named so (byte for byte).
    bool InheritsFromName(const char* name) const;
};

/// Declares a class's own entry in the name chain: put it in the public part of every class that
/// derives from TObject.
#define VX_CLASS(Name, Parent)                                                                               \
public:                                                                                                      \
    static const TClassInfo& StaticClass() {                                                                 \
        static const TClassInfo info{#Name, &Parent::StaticClass()};                                         \
        return info;                                                                                         \
    }                                                                                                        \
    const TClassInfo& ClassType() const override {                                                           \
        return StaticClass();                                                                                \
    }
