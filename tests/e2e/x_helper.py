#!/usr/bin/env python3
"""Another X program, for the end-to-end tests, through libX11 alone:

    x_helper.py hold KEY MODIFIERS...   grabs KEY (an X keysym name) with the
                                        modifiers (ctrl, alt, shift, super) on
                                        the root window, as a program that holds
                                        a global hotkey does
    x_helper.py cover X Y W H           maps a window there, above every other
                                        (override-redirect), named "cover"

Prints "ready" once the server has done it, then stays until it is ended.
"""
import ctypes
import signal
import sys

x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XStringToKeysym.restype = ctypes.c_ulong
x.XStringToKeysym.argtypes = [ctypes.c_char_p]
x.XKeysymToKeycode.restype = ctypes.c_ubyte
x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XGrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int,
                       ctypes.c_int, ctypes.c_int]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XCreateWindow.restype = ctypes.c_ulong
x.XCreateWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_uint, ctypes.c_void_p,
                            ctypes.c_ulong, ctypes.c_void_p]
x.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
x.XMapRaised.argtypes = [ctypes.c_void_p, ctypes.c_ulong]


class SetWindowAttributes(ctypes.Structure):
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("cursor", ctypes.c_ulong)]


MODIFIERS = {"shift": 1, "ctrl": 4, "alt": 8, "super": 64}
CW_BACK_PIXEL, CW_OVERRIDE_REDIRECT = 1 << 1, 1 << 9

display = x.XOpenDisplay(None)
if not display:
    sys.exit("x_helper: cannot open the display")
root = x.XDefaultRootWindow(display)
if sys.argv[1] == "hold":
    code = x.XKeysymToKeycode(display, x.XStringToKeysym(sys.argv[2].encode()))
    mask = sum(MODIFIERS[m] for m in sys.argv[3:])
    x.XGrabKey(display, code, mask, root, 1, 1, 1)
elif sys.argv[1] == "cover":
    left, top, width, height = (int(v) for v in sys.argv[2:6])
    attributes = SetWindowAttributes(background_pixel=0x336699, override_redirect=1)
    window = x.XCreateWindow(display, root, left, top, width, height, 0, 0, 1, None,
                             CW_BACK_PIXEL | CW_OVERRIDE_REDIRECT, ctypes.byref(attributes))
    x.XStoreName(display, window, b"cover")
    x.XMapRaised(display, window)
else:
    sys.exit("x_helper: hold or cover")
x.XSync(display, 0)
print("ready", flush=True)
signal.pause()  # until it is ended
