// Billboards: a_Position is the particle centre, a_Normal.xy the corner
// offset (already scaled by the particle size), a_Normal.z the rotation.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
uniform vec3 u_CameraRight;
uniform vec3 u_CameraUp;
uniform vec4 u_MainTex_ST;
out vec3 v_WorldPos;
out vec2 v_UV;
out vec4 v_Color;

void main() {
    vec3 centre = (u_Model * vec4(a_Position, 1.0)).xyz;
    float s = sin(a_Normal.z), c = cos(a_Normal.z);
    vec2 o = vec2(a_Normal.x * c - a_Normal.y * s, a_Normal.x * s + a_Normal.y * c);
    vec3 wp = centre + u_CameraRight * o.x + u_CameraUp * o.y;
    v_WorldPos = wp;
    v_UV = a_UV * u_MainTex_ST.xy + u_MainTex_ST.zw;
    v_Color = a_Color;
    gl_Position = u_ViewProj * vec4(wp, 1.0);
}
