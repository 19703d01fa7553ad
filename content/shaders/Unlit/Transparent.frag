#version 300 es
// A tinted texture blended over what is behind it.
//! queue 3000
//! blend alpha
//! zwrite off
//! property _Color 1 1 1 1
precision mediump float;
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv) * _Color; }
