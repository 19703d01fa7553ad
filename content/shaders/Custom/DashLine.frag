#version 300 es
// Moving dashes along a line strip: the texture (scrolled by _MainTex_ST) sets the dash pattern;
// _Interval sets the share of each dash that is drawn, and the line fades toward its end.
// _WidthX (path length), _WidthY (start width) and _ScrollTime are available to variants.
//! queue 3000
//! blend alpha
//! zwrite off
//! cull off
//! property _Color 1 1 1 1
//! property _Interval 1
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _MainTex_ST;
uniform float _WidthX;
uniform float _WidthY;
uniform float _ScrollTime;
uniform float _Interval;
out vec4 fragColor;
void main() {
    vec4 tex = texture(_MainTex, v_uv);
    // Position within the current dash (0..1), from the same scaled, scrolled coordinate.
    float along = fract(v_uv.x * _MainTex_ST.x + _MainTex_ST.z);
    float on = step(along, clamp(_Interval, 0.0, 1.0) * 0.999 + 0.0005);
    // The ends of the strip across its width are softened.
    float edge = smoothstep(0.0, 0.2, v_uv.y) * smoothstep(1.0, 0.8, v_uv.y);
    float tail = 1.0 - 0.6 * v_uv.x;
    float a = tex.a * on * edge * tail;
    fragColor = vec4(tex.rgb * v_color.rgb * _Color.rgb, a * v_color.a * _Color.a);
}
