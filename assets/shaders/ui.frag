in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D u_MainTex;
out vec4 o_Color;

void main() {
    o_Color = texture(u_MainTex, v_UV) * v_Color;
}
