#version 300 es
// Custom/AfterImageShader: the fading ghost copies of a moving defender. A flat tint ("_Color")
// with a soft rim toward the silhouette, drawn transparent at "_Alpha".
//! queue 3000
//! blend alpha
//! zwrite off
//! property _Color 1 1 1 1
//! property _Alpha 1
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;

uniform mat4 u_viewProj;
uniform mat4 u_model;
uniform mat4 u_normalMatrix;
uniform vec3 u_cameraPos;

out vec3 v_normal;
out vec3 v_toCamera;

void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_normal = normalize(mat3(u_normalMatrix) * a_normal);
    v_toCamera = u_cameraPos - world.xyz;
    gl_Position = u_viewProj * world;
}
