// Every host service this plug-in uses, reached by name through the
// resolver. A name the host answers is kept; one it does not is asked for
// again at the next use, and the call yields a neutral result meanwhile.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "HostContract.h"

namespace tally {

void SetResolver(Resolver resolver);
void* Resolve(const char* name);

Class LookUpClass(const char* name);
bool IsInstanceOf(Object object, Class cls);
void RegisterClass(ClassRecord* record);
void DeclareVersion(int32_t version);

Bounds BoundsOf(Instance instance);
bool IsEnabled(Instance instance);
// The Graphics that draws straight into the control, with one hold for the
// caller, or null.
Object ControlGraphics(Instance instance);
void* HandlerOf(Instance instance, uint64_t token);
void AskForRedraw(Instance instance);

void HoldObject(Object object);
void ReleaseObject(Object object);
void HoldString(String string);
void ReleaseString(String string);
// A new string with one hold for the caller, or null.
String MakeString(const char* text);

// Where the Graphics' (0, 0) lies in the coordinates of the bounds.
void GraphicsOrigin(Object graphics, int32_t& x, int32_t& y);
cairo_t* CairoOf(Object graphics);
void DrawText(Object graphics, String text, int32_t x, int32_t y, int32_t width);
void SetForeColor(Object graphics, uint32_t color);
// The picture's size, or false when the host describes none.
bool PictureSize(Object picture, int32_t& width, int32_t& height);
void DrawPicture(Object graphics, Object picture, const Bounds& where);

}  // namespace tally
