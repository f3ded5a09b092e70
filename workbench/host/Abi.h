// The binary interface between the host and a control plug-in, as the
// workbench sees it from the host's side.
//
// The workbench never includes a plug-in header. It reads the plug-in's
// definition records by the byte offsets below (memcpy from the record's
// address plus the offset), so a layout mistake on either side shows up as a
// failing test instead of two headers agreeing with each other by accident.
// Everything is laid out for a 64-bit little-endian process.
//
// Life cycle of a control, as the host drives it. Every step runs on the
// host's GUI thread, one call at a time. A handle is "lent" when the caller
// keeps its hold for the length of the call and the callee takes none unless
// it keeps the handle; "owned" when it comes with one hold for the receiver.
//
//  1. Load. The host calls REALPluginMain(resolver) once. The plug-in keeps
//     the resolver, declares its API version through "RegisterPluginVersion",
//     looks up the class "DesktopUIControl" and hands each ControlDefinition
//     to "PluginRegisterControl". The host writes the record's `dataOffset`
//     and every event's `token`, and keeps using the records, static data of
//     the library, for as long as the library is loaded.
//  2. construct(instance). The host has reserved `dataSize` zero bytes at
//     `dataOffset` inside the instance. The plug-in sets up its data: every
//     handle it keeps there it holds (the default caption and font come
//     owned), and the GTK objects it makes for itself are its own.
//  3. nativeHandle(instance), after construct: the GtkWidget the host is to
//     show for the control, or null. A widget is handed over: the host places
//     it and destroys it with the instance. "REALGetControlHandle" answers
//     the widget the host shows.
//  4. Properties and methods, at any time between 2 and 8. A getter returns
//     a handle with one hold for the host; a setter gets a lent handle, ends
//     its hold on the old value and takes its own on the new one.
//  5. redraw(instance, graphics) and redrawAt(instance, graphics), whenever
//     the host draws the control, and after the plug-in asked it to. The
//     Graphics is lent for the one call; neither it nor its cairo context is
//     kept past the call. redraw treats the Graphics as the control's own and
//     draws from its (0, 0) or from the native widget's allocation, the
//     bounds being in the parent's coordinates; redrawAt draws at the bounds
//     as the Graphics' own coordinates (two controls first shift them by the
//     Graphics' origin).
//  6. Input: mouseDown, mouseDrag while the press lasts, mouseUp at its
//     release; mouseEnter, mouseMove and mouseExit; focusGained and
//     focusLost; keyDown; actionRequested. Feedback is drawn at once into a
//     Graphics from "REALGetControlGraphics", owned by the plug-in, which
//     gives its hold back before the callback returns. Any other change asks
//     for a redraw through "Invalidate(EraseBackground As Boolean)" (or else
//     "Refresh(immediately As Boolean = False)"), and the host calls redraw
//     later. The program's event handlers run inside the callback and may
//     call into the host and the plug-in again, destroying the instance
//     included; the bevel button's legacy menu runs a nested GTK loop inside
//     mouseDown.
//  7. idle(instance), periodically: the progress wheels' animation step,
//     drawn at once as in 6.
//  8. destruct(instance). The plug-in gives back every hold the instance
//     keeps and destroys the GTK objects it made for itself, but not the
//     widget it handed over in 3. The host then ends the instance; no later
//     call names it.
//  9. Unload. Nothing is unregistered or released.
//
// Every function pointer below says what it returns, who owns what it takes
// or returns, and on which thread it runs:
//   returns  what the function gives back, and how it is read
//   owns     who owns a handle it takes or returns, and how many holds come
//            with it; a handle passed in is lent unless it says otherwise
//   thread   on which thread the function runs
#pragma once

// The interface in four parts, by what they hold: handles and values
// (AbiValues.h), the definition records (AbiRecords.h), the function types
// (AbiFunctions.h) and the names (AbiNames.h).
#include "host/AbiEntryPoints.h"
#include "host/AbiFunctions.h"
#include "host/AbiNames.h"
#include "host/AbiRecords.h"
#include "host/AbiValues.h"
